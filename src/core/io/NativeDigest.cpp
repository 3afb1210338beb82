// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/NativeDigest.h"

#include <cstring>

#define XXH_INLINE_ALL
#include <xxhash.h>

// Streams bytes into one heap-held XXH3 state; when its allocation fails, add() does nothing and
// result() is empty.
NativeDigest::NativeDigest() : m_state(XXH3_createState())
{
    if (m_state)
        XXH3_64bits_reset(static_cast<XXH3_state_t*>(m_state));
}

NativeDigest::~NativeDigest()
{
    XXH3_freeState(static_cast<XXH3_state_t*>(m_state));
}

void NativeDigest::add(const char* data, qint64 size)
{
    // A negative size would become a huge size_t in the cast.
    if (m_state && size > 0)
        XXH3_64bits_update(static_cast<XXH3_state_t*>(m_state), data, size_t(size));
}

QByteArray NativeDigest::result() const
{
    if (!m_state)
        return {};
    const XXH64_hash_t value = XXH3_64bits_digest(static_cast<const XXH3_state_t*>(m_state));
    QByteArray bytes(sizeof value, Qt::Uninitialized);
    // Keeps the machine's own byte order, so digests differ between little- and big-endian
    // machines.
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}
