// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formats/TreeLineReader.h"

#include "core/formats/ImportLimits.h"
#include "core/formats/JsonInput.h"
#include "core/formats/OutlineBudget.h"
#include "core/outline/NoteList.h"

#include <QDate>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// The bytes an encrypted TreeLine file starts with.
constexpr char kEncryptedPrefix[] = ">>TL+enc";
// A node shown under several parents repeats its sub-tree under each; a file whose shared nodes
// nest inside each other can ask for more rows than any outline holds. Past this many notes for
// each node of the file (and a million in all) the import stops.
constexpr qsizetype kMostNotesPerNode = 10;
constexpr qsizetype kMostNotesAnyway = 1'000'000;
// No note holds a field longer than this (in UTF-8 bytes as stored): a value of a gigabyte is
// refused as soon as it is read, before copies of it fill the memory.
constexpr size_t kLongestValue = size_t(64) << 20;

QString fromUtf8(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character an entity's name (between & and ;) stands for, or 0.
char32_t entityValue(std::string_view name)
{
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 8)
            return 0;
        char32_t code = 0;
        for (const char c : digits) {
            const int digit = c >= '0' && c <= '9'          ? c - '0'
                              : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                            : -1;
            if (digit < 0)
                return 0;
            code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        }
        const bool valid = code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        return valid ? code : 0;
    }
    static constexpr std::pair<std::string_view, char32_t> named[] = {
        {"amp", U'&'},     {"lt", U'<'},      {"gt", U'>'},       {"quot", U'"'},
        {"apos", U'\''},   {"nbsp", 0xA0},    {"copy", 0xA9},     {"reg", 0xAE},
        {"mdash", 0x2014}, {"ndash", 0x2013}, {"hellip", 0x2026}, {"laquo", 0xAB},
        {"raquo", 0xBB},   {"euro", 0x20AC},  {"trade", 0x2122},  {"deg", 0xB0},
    };
    for (const auto& [entity, code] : named) {
        if (entity == name)
            return code;
    }
    return 0;
}

// Appends HTML as TreeLine stores it in a field as plain text: <br /> a line break, tags dropped,
// entities decoded, line breaks written CR LF. Paragraph-like tags of rich-text fields end a line
// too. Works on the UTF-8 bytes, which markup never splits.
void appendPlain(std::string& out, std::string_view html)
{
    const size_t start = out.size();
    auto atLineStart = [&] { return out.size() == start || out.back() == '\n'; };
    bool pendingBreak = false;
    auto content = [&] {
        if (pendingBreak && !atLineStart())
            out += "\r\n";
        pendingBreak = false;
    };
    size_t i = 0;
    while (i < html.size()) {
        const size_t special = html.find_first_of("<&\r\n", i);
        const size_t runEnd = special == std::string_view::npos ? html.size() : special;
        if (runEnd > i) {
            content();
            out.append(html.substr(i, runEnd - i));
        }
        if (runEnd == html.size())
            break;
        i = runEnd;
        const char c = html[i];
        if (c == '\r' || c == '\n') {
            pendingBreak = false;
            out += "\r\n";
            i += c == '\r' && i + 1 < html.size() && html[i + 1] == '\n' ? 2 : 1;
        } else if (c == '<') {
            const size_t close = html.find('>', i + 1);
            if (close == std::string_view::npos) {
                content();
                out.append(html.substr(i));
                break;
            }
            std::string_view tag = html.substr(i + 1, close - i - 1);
            const bool closing = !tag.empty() && tag[0] == '/';
            if (closing)
                tag.remove_prefix(1);
            std::string name;
            for (const char t : tag) {
                if (!std::isalnum(static_cast<unsigned char>(t)))
                    break;
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(t)));
            }
            if (name == "br" || name == "hr") {
                pendingBreak = false;
                out += "\r\n";
            } else if (name == "p" || name == "div" || name == "li" || name == "tr" ||
                       name == "ul" || name == "ol" ||
                       (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')) {
                if (closing)
                    pendingBreak = true;
                else if (!atLineStart())
                    out += "\r\n";
            }
            i = close + 1;
        } else {
            content();
            const size_t semi = html.find(';', i + 1);
            const char32_t code = semi != std::string_view::npos && semi - i <= 12
                                      ? entityValue(html.substr(i + 1, semi - i - 1))
                                      : 0;
            if (code != 0) {
                appendUtf8(out, code);
                i = semi + 1;
            } else {
                out += '&';
                ++i;
            }
        }
    }
}

// The part of a stored value up to its first line break, as a title shows it.
std::string_view firstLine(std::string_view stored)
{
    size_t end = stored.find('\n');
    for (size_t at = stored.find('<'); at < end; at = stored.find('<', at + 1)) {
        if (at + 3 <= stored.size() && (stored[at + 1] == 'b' || stored[at + 1] == 'B') &&
            (stored[at + 2] == 'r' || stored[at + 2] == 'R') &&
            (at + 3 == stored.size() || stored[at + 3] == ' ' || stored[at + 3] == '/' ||
             stored[at + 3] == '>')) {
            end = at;
            break;
        }
    }
    return stored.substr(0, end);
}

struct TreeLineField
{
    std::string name;
    QString type;
    std::string prefix;
    std::string suffix;
    QString format;     // how TreeLine shows the value: strftime codes, or a number format
    QString resultType; // what a math field's equation gives: number (or empty), date, text...
};

// A date field's value as TreeLine shows it: stored as an ISO date, shown through the field's
// strftime format ("%B %-d, %Y"). Anything else is kept as stored.
std::string shownDate(const std::string& stored, const QString& format)
{
    const QDate date = QDate::fromString(QString::fromStdString(stored), Qt::ISODate);
    if (!date.isValid() || format.isEmpty())
        return stored;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QString shown;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'%' || i + 1 == format.size()) {
            shown += format[i];
            continue;
        }
        // %-d: without the leading zero (the Linux spelling; %#d on Windows).
        const bool bare = (format[i + 1] == u'-' || format[i + 1] == u'#') && i + 2 < format.size();
        const QChar code = format[i + (bare ? 2 : 1)];
        i += bare ? 2 : 1;
        auto number = [&](int value, int width) {
            return bare ? QString::number(value)
                        : QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
        };
        switch (code.unicode()) {
        case 'Y':
            shown += QString::number(date.year());
            break;
        case 'y':
            shown += number(date.year() % 100, 2);
            break;
        case 'm':
            shown += number(date.month(), 2);
            break;
        case 'd':
            shown += number(date.day(), 2);
            break;
        case 'j':
            shown += number(date.dayOfYear(), 3);
            break;
        case 'B':
            shown += english.monthName(date.month());
            break;
        case 'b':
            shown += english.monthName(date.month(), QLocale::ShortFormat);
            break;
        case 'A':
            shown += english.dayName(date.dayOfWeek());
            break;
        case 'a':
            shown += english.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            break;
        case '%':
            shown += u'%';
            break;
        default:
            shown += format.mid(i - (bare ? 2 : 1), bare ? 3 : 2);
            break;
        }
    }
    return shown.toStdString();
}

// TreeLine's number formats, rebuilt from the rules TreeLine applies: '#' an optional digit, '0'
// a required digit, a space a digit or space at the outside and a thousands separator inside,
// '.' or ',' the decimal point (',' when the format has "\." or a lone ','), "\," and "\." a
// thousands separator, '-' an optional sign, '+' a required sign, 'e' or 'E' an exponent. Any
// other character stands where it is written, as long as digits are left to show around it.
namespace number_format {

// Splits at the first of `seps` found (tried one after another), as TreeLine does.
std::pair<std::string, std::string> split(std::string_view seps, const std::string& s)
{
    for (const char sep : seps) {
        const size_t at = s.find(sep);
        if (at != std::string::npos)
            return {s.substr(0, at), s.substr(at + 1)};
    }
    return {s, std::string()};
}

char radixOf(const std::string& format)
{
    const bool escapedComma = format.find("\\,") != std::string::npos;
    const bool escapedDot = format.find("\\.") != std::string::npos;
    const bool comma = format.find(',') != std::string::npos;
    const bool dot = format.find('.') != std::string::npos;
    return !escapedComma && (escapedDot || (comma && !dot)) ? ',' : '.';
}

std::string unescaped(char radix, std::string format)
{
    const std::string from = radix == '.' ? "\\," : "\\.";
    for (size_t at = format.find(from); at != std::string::npos; at = format.find(from, at))
        format.erase(at, 1);
    return format;
}

size_t digits(const std::string& s)
{
    return size_t(std::count_if(s.begin(), s.end(), [](char c) { return c == '#' || c == '0'; }));
}

bool has(std::string_view set, char c)
{
    return set.find(c) != std::string_view::npos;
}

// The value with `places` decimals, as "-12.50"; whole numbers are exact however large.
std::string fixed(double value, bool whole, long long wholeValue, size_t places)
{
    std::string out;
    if (whole) {
        out = std::to_string(wholeValue);
        if (places > 0)
            out += '.' + std::string(places, '0');
        return out;
    }
    char buffer[512];
    const int n =
        std::snprintf(buffer, sizeof buffer, "%.*f", int(qMin<size_t>(places, 300)), value);
    return n > 0 && size_t(n) < sizeof buffer ? std::string(buffer, size_t(n)) : std::string();
}

std::string basic(double value, bool whole, long long wholeValue, std::string format)
{
    const char radix = radixOf(format);
    format = unescaped(radix, format);
    auto [formWhole, formFract] = split(std::string(1, radix), format);
    auto [numWhole, numFract] = split(".", fixed(value, whole, wholeValue, digits(formFract)));
    while (!numFract.empty() && numFract.back() == '0')
        numFract.pop_back();
    if (numWhole.empty())
        return std::string();
    char sign = '+';
    if (numWhole[0] == '-') {
        sign = '-';
        numWhole.erase(0, 1);
    }
    std::string result; // built from the right
    while (!numWhole.empty() || !formWhole.empty()) {
        const char c = formWhole.empty() ? '\0' : formWhole.back();
        if (!formWhole.empty())
            formWhole.pop_back();
        if (c != '\0' && !has("#0 +-", c)) {
            if (!numWhole.empty() || formWhole.find('0') != std::string::npos)
                result.insert(result.begin(), c);
        } else if (!numWhole.empty() && c != ' ') {
            result.insert(result.begin(), numWhole.back());
            numWhole.pop_back();
            if (c == '+' || c == '-')
                formWhole.push_back(c);
        } else if (c == '0' || c == ' ') {
            result.insert(result.begin(), c);
        } else if (c == '+' || c == '-') {
            if (sign == '-' || c == '+')
                result.insert(result.begin(), sign);
            sign = '\0';
        }
    }
    if (sign == '-') {
        if (!result.empty() && result[0] == ' ') {
            // The sign takes the last of the leading spaces.
            size_t at = 0;
            while (at + 1 < result.size() && result[at + 1] == ' ')
                ++at;
            result[at] = '-';
        } else {
            result.insert(result.begin(), '-');
        }
    }
    if (!formFract.empty() || (!format.empty() && format.back() == radix))
        result += radix;
    size_t taken = 0;
    for (size_t i = 0; i < formFract.size(); ++i) {
        const char c = formFract[i];
        if (!has("#0 ", c)) {
            if (taken < numFract.size() || formFract.find('0', i + 1) != std::string::npos)
                result += c;
        } else if (taken < numFract.size()) {
            result += numFract[taken++];
        } else if (c == '0' || c == ' ') {
            result += '0';
        }
    }
    return result;
}

// `stored` shown through `format`, or nothing when it is no number TreeLine would take.
std::string shown(const std::string& stored, const std::string& format)
{
    const QByteArray text = QByteArray::fromStdString(stored).trimmed();
    if (text.isEmpty())
        return std::string();
    bool whole = false;
    const long long wholeValue = text.toLongLong(&whole);
    bool ok = whole;
    const double value = whole ? double(wholeValue) : text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::string();

    const auto [formMain, formExp] = split("eE", format);
    if (formExp.empty())
        return basic(value, whole, wholeValue, format);
    if (value == 0)
        return std::string(); // no exponent to give: TreeLine shows its error mark
    int exp = int(std::floor(std::log10(std::fabs(value))));
    double mantissa = value / std::pow(10.0, exp);
    const size_t places = digits(formMain);
    const double scale = std::pow(10.0, places > 0 ? int(places) - 1 : 0);
    mantissa = std::round(mantissa * scale) / scale;
    const size_t wholePlaces = digits(split(std::string(1, radixOf(format)), formMain).first);
    const int change = int(wholePlaces) - int(std::floor(std::log10(std::fabs(mantissa)))) - 1;
    mantissa *= std::pow(10.0, change);
    exp -= change;
    const char e = format.find('e') != std::string::npos ? 'e' : 'E';
    return basic(mantissa, false, 0, formMain) + e + basic(exp, true, exp, formExp);
}

} // namespace number_format

// A field's value as TreeLine shows it in the node's output, without its prefix and suffix:
// dates, numbers and the results of math fields through the field's format, others as stored.
std::string_view shownValue(const TreeLineField& field, const std::string& stored,
                            std::string& scratch)
{
    const bool math = field.type == QLatin1String("Math");
    if (field.type == QLatin1String("Date") ||
        (math && field.resultType == QLatin1String("date"))) {
        scratch =
            shownDate(stored, field.format.isEmpty() ? QStringLiteral("%B %-d, %Y") : field.format);
        return scratch;
    }
    if (field.type == QLatin1String("Number") ||
        (math && (field.resultType.isEmpty() || field.resultType == QLatin1String("number")))) {
        scratch = number_format::shown(stored, field.format.isEmpty() ? std::string("#.##")
                                                                      : field.format.toStdString());
        if (!scratch.empty())
            return scratch;
    }
    return stored;
}

// A format as the file gives it, then made ready for use: its title line split into text and
// field references, and which fields make up the text.
struct TreeLineFormat
{
    QString name;
    QString titleLine;
    std::vector<TreeLineField> fields;

    struct Part
    {
        std::string text; // UTF-8
        int field = -1;   // index into fields, -1 for plain text
    };
    std::vector<Part> titleParts;
    std::vector<bool> inTitle;
    // The format's only field besides its title, holding long text: shown without its name.
    bool loneLongText = false;

    void prepare();
};

void TreeLineFormat::prepare()
{
    inTitle.assign(fields.size(), false);
    // As TreeLine splits title lines: {*Field*}, with a marker for references to other nodes.
    static const QRegularExpression reference(
        QStringLiteral("\\{\\*(\\**|\\?|!|&|#)([\\w_\\-.]+)\\*\\}"));
    qsizetype at = 0;
    QRegularExpressionMatchIterator it = reference.globalMatch(titleLine);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > at)
            titleParts.push_back({titleLine.mid(at, m.capturedStart() - at).toStdString(), -1});
        at = m.capturedEnd();
        if (!m.captured(1).isEmpty())
            continue; // a field of another node (parent, child, file): not carried over
        const std::string wanted = m.captured(2).toStdString();
        int index = -1;
        for (size_t f = 0; f < fields.size(); ++f) {
            if (fields[f].name == wanted)
                index = static_cast<int>(f);
        }
        if (index < 0) {
            titleParts.push_back({m.captured(0).toStdString(), -1});
        } else {
            titleParts.push_back({std::string(), index});
            inTitle[static_cast<size_t>(index)] = true;
        }
    }
    if (at < titleLine.size())
        titleParts.push_back({titleLine.mid(at).toStdString(), -1});

    int others = 0;
    int lastOther = -1;
    for (size_t f = 0; f < fields.size(); ++f) {
        if (!inTitle[f]) {
            ++others;
            lastOther = static_cast<int>(f);
        }
    }
    if (others == 1) {
        const QString& type = fields[static_cast<size_t>(lastOther)].type;
        loneLongText = type == QLatin1String("Text") || type == QLatin1String("HtmlText") ||
                       type == QLatin1String("SpacedText");
    }
}

struct TreeLineNode
{
    int uid = -1; // an index into the ids met
    std::string format;
    // The node's fields as the file gives them, until the note is made from them.
    std::vector<std::pair<std::string, std::string>> data;
    std::vector<int> children;
    std::unique_ptr<Note> note;
};

const std::string* valueOf(const TreeLineNode& node, const std::string& field)
{
    for (const auto& [name, value] : node.data) {
        if (name == field)
            return &value;
    }
    return nullptr;
}

// Every lone CR and lone LF (as character references leave them) made CR LF.
void crLfBreaks(std::string& text)
{
    size_t lone = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            ++lone;
        else if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            ++lone;
    }
    if (lone == 0)
        return;
    std::string out;
    out.reserve(text.size() + lone);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    text.swap(out);
}

// The note of a node, or null when its title and text would be longer than `most` bytes: a title
// line may name a field ten thousand times.
std::unique_ptr<Note> makeNote(const TreeLineFormat& format, const TreeLineNode& node, size_t most)
{
    std::string title;
    for (const TreeLineFormat::Part& part : format.titleParts) {
        if (title.size() > most)
            return nullptr;
        if (part.field < 0) {
            title += part.text;
            continue;
        }
        const TreeLineField& field = format.fields[static_cast<size_t>(part.field)];
        const std::string* stored = valueOf(node, field.name);
        if (stored && !stored->empty()) {
            appendPlain(title, field.prefix);
            std::string scratch;
            appendPlain(title, firstLine(shownValue(field, *stored, scratch)));
            appendPlain(title, field.suffix);
        }
    }
    // A title is one line, as the outline shows it.
    const size_t lineBreak = title.find_first_of("\r\n");
    if (lineBreak != std::string::npos)
        title.resize(lineBreak);

    // Plain text is never longer than its HTML, line breaks aside: one allocation, not a dozen.
    size_t room = 0;
    for (const auto& [name, value] : node.data)
        room += name.size() + value.size() + value.size() / 8 + 4;
    std::string text;
    text.reserve(room);
    for (size_t f = 0; f < format.fields.size(); ++f) {
        if (title.size() + text.size() > most)
            return nullptr;
        if (format.inTitle[f])
            continue;
        const TreeLineField& field = format.fields[f];
        const std::string* stored = valueOf(node, field.name);
        if (!stored || stored->empty())
            continue;
        if (!text.empty())
            text += "\r\n";
        if (!format.loneLongText)
            text += field.name + ": ";
        appendPlain(text, field.prefix);
        std::string scratch;
        appendPlain(text, shownValue(field, *stored, scratch));
        appendPlain(text, field.suffix);
    }
    if (title.size() + text.size() > most)
        return nullptr;
    crLfBreaks(text);
    auto note = std::make_unique<Note>();
    note->setTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())).trimmed());
    note->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    note->setIcon(kImportedNoteIcon);
    return note;
}

QString tooLongMessage()
{
    return QStringLiteral("The file holds a value of more than %1 MB, longer than any note can be.")
        .arg(kLongestValue >> 20);
}

// Why the file's JSON stopped before its end.
QString inputFailureMessage(const JsonInput& input)
{
    switch (input.failure()) {
    case JsonInput::Failure::None:
        break;
    case JsonInput::Failure::ReadFailed:
        return QStringLiteral("The file could not be read: %1").arg(input.readErrorString());
    case JsonInput::Failure::CutShort:
        return QStringLiteral("The compressed file is cut short.");
    case JsonInput::Failure::Damaged:
        return QStringLiteral("The compressed file is damaged (%1).").arg(input.unpackError());
    case JsonInput::Failure::UnpacksTooFar:
        return QStringLiteral("The compressed file unpacks to more than %1 times its size (beyond "
                              "the first %2 MB): no TreeLine file compresses that well.")
            .arg(kImportUnpackGrowth)
            .arg(kImportAllowance >> 20);
    case JsonInput::Failure::ValueTooLong:
        return tooLongMessage();
    }
    return QString();
}

// Collects the formats, nodes and top nodes as the parser reports them, without a document tree
// in between; values the import does not use are passed over. Once the formats are known (TreeLine
// writes them first) each node becomes its note as soon as it is read, so the file's fields are
// never all held at once.
class TreeLineSax : public nlohmann::json_sax<nlohmann::json>
{
public:
    explicit TreeLineSax(JsonInput& input) : m_input(input) {}

    std::vector<TreeLineFormat> formats;
    std::vector<TreeLineNode> nodes;
    std::vector<int> topNodes;
    OutlineBudget budget;
    bool sawNodes = false;
    bool sawTopNodes = false;
    OutlineReadError error;

    // The ids met, as nodes or as children, in the order met. They live in blocks of their own:
    // a hundred thousand ids are not a hundred thousand allocations.
    QHash<QByteArrayView, int> uids;
    std::vector<QByteArrayView> uidNames;
    QString uidName(int uid) const
    {
        const QByteArrayView name = uidNames[static_cast<size_t>(uid)];
        return QString::fromUtf8(name.first(qMin<qsizetype>(name.size(), 80)));
    }

    bool null() override { return scalar(std::string()); }
    bool boolean(bool val) override { return scalar(val ? "true" : "false"); }
    bool number_integer(number_integer_t val) override { return scalar(std::to_string(val)); }
    bool number_unsigned(number_unsigned_t val) override { return scalar(std::to_string(val)); }
    bool number_float(number_float_t, const string_t& s) override { return scalar(s); }
    bool string(string_t& val) override;
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return open(false); }
    bool key(string_t& val) override
    {
        if (val.size() > kLongestValue)
            return tooLong();
        m_key = val;
        return true;
    }
    bool end_object() override;
    bool start_array(std::size_t) override { return open(true); }
    bool end_array() override;
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override;

    // Makes the notes of the nodes read before their formats were known.
    bool makeRemainingNotes();

private:
    enum class Where
    {
        Root,
        Top,
        Formats,
        Format,
        Fields,
        Field,
        Nodes,
        Node,
        Data,
        Children,
        Properties,
        TopNodes,
        Skipped,
    };

    Where here() const { return m_stack.empty() ? Where::Root : m_stack.back(); }
    bool scalar(std::string value);
    bool refuse(const QString& message)
    {
        error.message = message;
        return false;
    }
    bool open(bool isArray);
    bool tooLong()
    {
        m_input.locate(m_input.offset(), error.line, error.column);
        return refuse(tooLongMessage());
    }
    int intern(const std::string& uid);
    bool makeNoteOf(TreeLineNode& node);

    JsonInput& m_input;
    std::vector<std::unique_ptr<char[]>> m_uidBlocks;
    qsizetype m_uidRoom = 0;
    char* m_uidFree = nullptr;
    std::vector<Where> m_stack;
    std::string m_key;
    bool m_formatsReady = false;
    QHash<QString, int> m_formatIndex;
};

int TreeLineSax::intern(const std::string& uid)
{
    const QByteArrayView key(uid.data(), static_cast<qsizetype>(uid.size()));
    if (const auto it = uids.constFind(key); it != uids.constEnd())
        return *it;
    constexpr qsizetype kUidBlock = 1 << 16;
    if (key.size() > m_uidRoom) {
        const qsizetype size = qMax(kUidBlock, key.size());
        m_uidBlocks.emplace_back(new char[static_cast<size_t>(size)]);
        m_uidFree = m_uidBlocks.back().get();
        m_uidRoom = size;
    }
    if (!key.isEmpty()) // an empty id may come before any block: nothing to copy, from nowhere
        std::memcpy(m_uidFree, key.data(), static_cast<size_t>(key.size()));
    const QByteArrayView kept(m_uidFree, key.size());
    m_uidFree += key.size();
    m_uidRoom -= key.size();
    const int index = static_cast<int>(uidNames.size());
    uids.insert(kept, index);
    uidNames.push_back(kept);
    return index;
}

bool TreeLineSax::string(string_t& val)
{
    if (val.size() > kLongestValue)
        return tooLong();
    switch (here()) {
    case Where::Format:
        if (m_key == "formatname")
            formats.back().name = fromUtf8(val);
        else if (m_key == "titleline")
            formats.back().titleLine = fromUtf8(val);
        return true;
    case Where::Field: {
        TreeLineField& field = formats.back().fields.back();
        if (m_key == "fieldname")
            field.name = val;
        else if (m_key == "fieldtype")
            field.type = fromUtf8(val);
        else if (m_key == "format")
            field.format = fromUtf8(val);
        else if (m_key == "prefix")
            field.prefix = val;
        else if (m_key == "suffix")
            field.suffix = val;
        else if (m_key == "resulttype")
            field.resultType = fromUtf8(val);
        return true;
    }
    case Where::Node:
        if (m_key == "uid")
            nodes.back().uid = intern(val);
        else if (m_key == "format")
            nodes.back().format = val; // a copy: taking the parser's buffer would keep its size
        return true;
    case Where::Children:
        nodes.back().children.push_back(intern(val));
        return true;
    case Where::TopNodes:
        topNodes.push_back(intern(val));
        return true;
    default:
        // A copy of exactly its size; the parser keeps its own buffer for the next string.
        return scalar(val);
    }
}

bool TreeLineSax::scalar(std::string value)
{
    switch (here()) {
    case Where::Root:
        return refuse(QStringLiteral("This is not a TreeLine file: it holds no JSON object."));
    case Where::Data:
        nodes.back().data.emplace_back(m_key, std::move(value));
        return true;
    case Where::Children:
    case Where::TopNodes:
        return refuse(QStringLiteral("A node is named by something other than its id."));
    default:
        return true;
    }
}

bool TreeLineSax::open(bool isArray)
{
    Where next = Where::Skipped;
    const Where here = this->here();
    if (here == Where::Skipped) {
        next = Where::Skipped;
    } else if (here == Where::Root) {
        if (isArray)
            return refuse(QStringLiteral("This is not a TreeLine file: it holds no JSON object."));
        next = Where::Top;
    } else if (here == Where::Top && isArray && m_key == "formats") {
        next = Where::Formats;
    } else if (here == Where::Top && isArray && m_key == "nodes") {
        next = Where::Nodes;
        sawNodes = true;
    } else if (here == Where::Top && !isArray && m_key == "properties") {
        next = Where::Properties;
    } else if (here == Where::Formats && !isArray) {
        formats.emplace_back();
        next = Where::Format;
    } else if (here == Where::Format && isArray && m_key == "fields") {
        next = Where::Fields;
    } else if (here == Where::Fields && !isArray) {
        formats.back().fields.emplace_back();
        next = Where::Field;
    } else if (here == Where::Nodes && !isArray) {
        nodes.emplace_back();
        next = Where::Node;
    } else if (here == Where::Node && !isArray && m_key == "data") {
        next = Where::Data;
    } else if (here == Where::Node && isArray && m_key == "children") {
        next = Where::Children;
    } else if (here == Where::Properties && isArray && m_key == "topnodes") {
        next = Where::TopNodes;
        sawTopNodes = true;
    } else if (here == Where::Children || here == Where::TopNodes) {
        return refuse(QStringLiteral("A node is named by something other than its id."));
    }
    m_stack.push_back(next);
    return true;
}

bool TreeLineSax::end_object()
{
    const Where closed = here();
    m_stack.pop_back();
    if (closed == Where::Node && m_formatsReady)
        return makeNoteOf(nodes.back());
    return true;
}

bool TreeLineSax::end_array()
{
    if (here() == Where::Formats) {
        for (TreeLineFormat& format : formats) {
            format.prepare();
            m_formatIndex.insert(format.name, static_cast<int>(&format - formats.data()));
        }
        m_formatsReady = true;
    }
    m_stack.pop_back();
    return true;
}

bool TreeLineSax::makeNoteOf(TreeLineNode& node)
{
    const QString name = fromUtf8(node.format);
    const auto format = m_formatIndex.constFind(name);
    if (format == m_formatIndex.constEnd()) {
        const QString uid = node.uid >= 0 ? uidName(node.uid) : QString();
        return refuse(QStringLiteral("The node \u201C%1\u201D has the format \u201C%2\u201D, which "
                                     "the file does not define.")
                          .arg(uid.left(80), name.left(80)));
    }
    budget.setInput(m_input.offset());
    const qint64 room = qMax<qint64>(0, budget.limit() - budget.used()) / 2;
    node.note = makeNote(formats[static_cast<size_t>(*format)], node, static_cast<size_t>(room));
    if (!node.note || !budget.add(*node.note))
        return refuse(QStringLiteral("The file is too large an outline: ") + budget.message());
    std::vector<std::pair<std::string, std::string>>().swap(node.data);
    return true;
}

bool TreeLineSax::makeRemainingNotes()
{
    if (!m_formatsReady) {
        m_formatsReady = true;
        for (TreeLineFormat& format : formats) {
            format.prepare();
            m_formatIndex.insert(format.name, static_cast<int>(&format - formats.data()));
        }
    }
    for (TreeLineNode& node : nodes) {
        if (!node.note && !makeNoteOf(node))
            return false;
    }
    return true;
}

bool TreeLineSax::parse_error(std::size_t position, const std::string&,
                              const nlohmann::detail::exception& ex)
{
    m_input.locateParserError(position, error.line, error.column);
    QString what = QString::fromUtf8(ex.what());
    // "[json.exception.parse_error.101] parse error at line 1, column 7: syntax error while
    // parsing value - ..." : the place is given apart, the parser's own words are kept.
    const qsizetype colon = what.indexOf(QLatin1String(": "));
    if (colon >= 0)
        what = what.mid(colon + 2);
    error.message =
        QStringLiteral("This is not a TreeLine file: the JSON is not well-formed (%1).").arg(what);
    return false;
}

// Lays the notes out as TreeLine shows the nodes, depth first without recursion. A node shown
// again elsewhere gets a copy of its note; a node met again below itself is a cycle and refused.
bool buildOutline(TreeLineSax& sax, NoteList& nodes, OutlineReadError& error)
{
    std::vector<int> nodeOfUid(sax.uidNames.size(), -1);
    for (size_t n = 0; n < sax.nodes.size(); ++n) {
        const int uid = sax.nodes[n].uid;
        if (uid >= 0 && nodeOfUid[static_cast<size_t>(uid)] < 0)
            nodeOfUid[static_cast<size_t>(uid)] = static_cast<int>(n);
    }
    auto quoted = [&](int uid) { return QStringLiteral("\u201C%1\u201D").arg(sax.uidName(uid)); };
    auto find = [&](int uid, const TreeLineNode* parent, int& found) {
        found = nodeOfUid[static_cast<size_t>(uid)];
        if (found >= 0)
            return true;
        error.message =
            parent ? QStringLiteral("The node %1 lists a child %2 that is not in the file.")
                         .arg(quoted(parent->uid), quoted(uid))
                   : QStringLiteral("The top node %1 is not in the file.").arg(quoted(uid));
        return false;
    };

    // Each entry is a node whose children are still to be laid out, with the next one to take.
    struct Open
    {
        int node;
        size_t nextChild;
    };
    std::vector<Open> path;
    std::vector<bool> onPath(sax.nodes.size(), false);
    std::vector<const Note*> placed(sax.nodes.size(), nullptr);
    const qsizetype notesBefore = nodes.count();
    const qsizetype mostNotes =
        qMax(kMostNotesAnyway, kMostNotesPerNode * static_cast<qsizetype>(sax.nodes.size()));
    auto enter = [&](int n) {
        const auto at = static_cast<size_t>(n);
        if (onPath[at]) {
            error.message = QStringLiteral("The node %1 is listed among its own descendants.")
                                .arg(quoted(sax.nodes[at].uid));
            return false;
        }
        if (nodes.count() - notesBefore >= mostNotes) {
            error.message = QStringLiteral("The outline would hold more than %L1 notes: nodes "
                                           "shown under several parents repeat too often.")
                                .arg(mostNotes);
            return false;
        }
        std::unique_ptr<Note> note = std::move(sax.nodes[at].note);
        if (!note) {
            note = std::make_unique<Note>();
            note->copyFrom(*placed[at]);
            // A copy shares its texts in memory, but the document holds each in full.
            if (!sax.budget.add(*note)) {
                error.message =
                    QStringLiteral("The file is too large an outline: ") + sax.budget.message();
                return false;
            }
        }
        note->setLevel(static_cast<quint32>(path.size() + 1));
        placed[at] = note.get();
        nodes.addTail(std::move(note));
        onPath[at] = true;
        path.push_back({n, 0});
        return true;
    };

    for (const int top : sax.topNodes) {
        int n = -1;
        if (!find(top, nullptr, n) || !enter(n))
            return false;
        while (!path.empty()) {
            Open& open = path.back();
            const TreeLineNode& node = sax.nodes[static_cast<size_t>(open.node)];
            if (open.nextChild == node.children.size()) {
                onPath[static_cast<size_t>(open.node)] = false;
                path.pop_back();
                continue;
            }
            int child = -1;
            if (!find(node.children[open.nextChild++], &node, child) || !enter(child))
                return false;
        }
    }
    return true;
}

} // namespace

bool readTreeLine(QIODevice& in, const QString& sourceName, NoteList& nodes,
                  OutlineReadError& error)
{
    Q_UNUSED(sourceName);
    error = {};
    const QByteArray head = in.peek(static_cast<qint64>(sizeof kEncryptedPrefix - 1));
    if (head == QByteArray(kEncryptedPrefix)) {
        error.message = QStringLiteral("This TreeLine file is encrypted. Open it in TreeLine, "
                                       "save a copy without encryption (File > Properties), and "
                                       "import that copy.");
        return false;
    }
    JsonInput input(in);
    if (head.startsWith("\x1f\x8b") && !input.unpackGzip()) {
        error.message = QStringLiteral("The compressed file could not be unpacked.");
        return false;
    }
    input.setLongestValue(qint64(kLongestValue));
    input.setTokenQuoting(JsonInput::TokenQuoting::Bytes);
    TreeLineSax sax(input);
    bool parsed = false;
    try {
        parsed = input.parse(sax);
    } catch (const nlohmann::json::exception& ex) {
        sax.error.message =
            QStringLiteral("This is not a TreeLine file: %1").arg(QString::fromUtf8(ex.what()));
    }
    if (input.failure() != JsonInput::Failure::None) {
        error.message = inputFailureMessage(input);
        if (input.failure() == JsonInput::Failure::ValueTooLong)
            input.locate(input.tooLongAt(), error.line, error.column);
        return false;
    }
    if (!parsed) {
        error = sax.error;
        return false;
    }
    if (!sax.sawNodes || !sax.sawTopNodes) {
        error.message = QStringLiteral("This is not a TreeLine file: it has no list of %1.")
                            .arg(!sax.sawNodes ? QStringLiteral("\u201Cnodes\u201D")
                                               : QStringLiteral("\u201Ctopnodes\u201D"));
        return false;
    }
    if (!sax.makeRemainingNotes()) {
        error = sax.error;
        return false;
    }
    return buildOutline(sax, nodes, error);
}
