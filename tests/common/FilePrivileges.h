// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Root may write anywhere, so a test of a folder or file that refuses writing drops the process's
// file privileges for as long as this object lives (and takes them back after).

#include <QtGlobal>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class WithoutFilePrivileges
{
public:
    WithoutFilePrivileges()
    {
        m_ok = syscall(SYS_capget, &m_header, m_saved) == 0;
        if (!m_ok)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        const quint32 drop =
            (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
        reduced[0].effective &= ~drop;
        m_ok = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutFilePrivileges()
    {
        if (m_ok)
            syscall(SYS_capset, &m_header, m_saved);
    }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_ok = false;
};

#include <sys/fsuid.h>

// Acts, for file access by the calling thread, as the user `uid` in the group `gid` for as long as
// this object lives. Leaving root this way also drops root's file privileges (the system clears
// them as the file user id leaves 0) and takes them back after.
class AsFileUser
{
public:
    AsFileUser(uid_t uid, gid_t gid)
    {
        m_gid = gid_t(setfsgid(gid));
        m_uid = uid_t(setfsuid(uid));
    }
    ~AsFileUser()
    {
        setfsuid(m_uid);
        setfsgid(m_gid);
    }
    AsFileUser(const AsFileUser&) = delete;
    AsFileUser& operator=(const AsFileUser&) = delete;

private:
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};
