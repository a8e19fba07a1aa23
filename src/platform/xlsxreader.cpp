/*
 * Turns an .xlsx file held in memory into sink calls, one for each cell that has a value. The ZIP
 * directory gives the place and size of each member, and a Part then feeds one member to the XML
 * reader in chunks, inflating it if packed. The workbook and its relationships lead to the sheet;
 * the shared strings and cell formats are loaded next, because cells refer to both by index. One
 * text budget runs through the shared strings and the cells. A Part keeps its first refusal, after
 * which its reads fail and the caller passes the reason on.
 */
#include "platform/xlsxreader.h"
#include <QHash>
#include <QRegularExpression>
#include <QTime>
#include <QXmlStreamReader>
#include <cmath>
#include <cstring>
#include <zlib.h>

namespace {
constexpr qint64 kPartBytes = 16ll * 1024 * 1024;   // workbook, its relationships, styles
constexpr qint64 kMaxToken = 1024 * 1024;           // one tag, text, comment ... of a part
constexpr int kChunk = 64 * 1024;                    // inflated at a time
// Both limits are one-based counts, tested before a reference is made zero-based. The last column
// is XFD: X is 24, then 24*26+6 = 630, then 630*26+4 = 16384.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Reads byte by byte, so neither the alignment of the offset nor the byte order of the machine
// matters. There is no range check here: the caller must have made sure that at + 4 lies within
// the array.
quint32 u32(const QByteArray &b, qint64 at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
quint16 u16(const QByteArray &b, qint64 at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData()) + at;
    return quint16(p[0] | p[1] << 8);
}

// Rounds up, so a limit that is not a whole number of MB is never shown as less than it is: 1 byte
// gives "1", exactly 16 MB gives "16".
QString megabytes(qint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); }

// A member of the ZIP file: where its data lies and the sizes its directory gives.
struct Member {
    // Once directory() has accepted a member, the method is 0 (stored) or 8 (deflate), the packed
    // bytes lie wholly inside the file, and a stored member has packed equal to size. Part relies
    // on all three.
    quint16 method = 0;
    qint64 packed = 0;
    qint64 size = 0;
    qint64 data = 0;
};

// The members by name, from the central directory; nothing is inflated here.
bool directory(const QByteArray &zip, QHash<QString, Member> *members, QString *why)
{
    const qint64 n = zip.size();
    // The fixed part of the end record takes 22 bytes. With at least that many, the search below
    // starts at a valid offset and the fields up to eocd + 20 can be read from any match.
    if (n < 22) {
        *why = QStringLiteral("文件太短");
        return false;
    }
    // End of central directory: the last signature within the final 64 KiB + 22 bytes.
    qint64 eocd = -1;
    for (qint64 i = n - 22; i >= 0 && i >= n - 22 - 65535; --i)
        if (u32(zip, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0) {
        *why = QStringLiteral("不是完整的压缩文件");
        return false;
    }
    const quint16 count = u16(zip, eocd + 10);
    const qint64 cdSize = u32(zip, eocd + 12);
    const qint64 cdOffset = u32(zip, eocd + 16);
    // The 32-bit fields are held as qint64, so this sum cannot wrap round. The directory has to
    // end at or before the end record, which also bounds the walk over its entries.
    if (cdOffset + cdSize > eocd || cdOffset > n) {
        *why = QStringLiteral("压缩目录不正确");
        return false;
    }
    qint64 p = cdOffset;
    for (int e = 0; e < count; ++e) {
        // The fixed part of an entry is 46 bytes, so this one test covers the field reads below,
        // the last of which ends at p + 46.
        if (p + 46 > eocd || u32(zip, p) != 0x02014b50) {
            *why = QStringLiteral("压缩目录不正确");
            return false;
        }
        const quint16 flags = u16(zip, p + 8);
        Member m;
        m.method = u16(zip, p + 10);
        m.packed = u32(zip, p + 20);
        m.size = u32(zip, p + 24);
        const quint16 nameLen = u16(zip, p + 28);
        const quint16 extraLen = u16(zip, p + 30);
        const quint16 commentLen = u16(zip, p + 32);
        const qint64 local = u32(zip, p + 42);
        if (p + 46 + nameLen > eocd) {
            *why = QStringLiteral("压缩目录不正确");
            return false;
        }
        const QString name = QString::fromUtf8(zip.constData() + p + 46, nameLen);
        // The extra field and the comment are skipped without a test of their own. If their
        // lengths lead past the directory, the test at the top of the next round catches it before
        // anything is read there.
        p += 46 + nameLen + extraLen + commentLen;
        // Bit 0 marks an encrypted member. One such member fails the whole file, even if it is a
        // part that would not be read.
        if (flags & 0x1) {
            *why = QStringLiteral("文件有密码保护");
            return false;
        }
        if (local + 30 > n || u32(zip, local) != 0x04034b50) {
            *why = QStringLiteral("压缩文件已损坏");
            return false;
        }
        // The data starts after the local header's own name and extra field. Their lengths are
        // taken from the local header because the extra field there may differ in length from the
        // one in the directory.
        m.data = local + 30 + u16(zip, local + 26) + u16(zip, local + 28);
        // The first half of the test keeps n - m.data from being negative, so the second half
        // compares the packed size with the bytes that really follow.
        if (m.data > n || m.packed > n - m.data) {
            *why = QStringLiteral("压缩文件不完整");
            return false;
        }
        if (m.method != 0 && m.method != 8) {
            *why = QStringLiteral("不支持的压缩方式");
            return false;
        }
        // A stored member is later cut out of the file by its size, while the test above checked
        // the packed length. Requiring both to be equal carries that check over to the size.
        if (m.method == 0 && m.packed != m.size) {
            *why = QStringLiteral("压缩文件已损坏");
            return false;
        }
        // A name that occurs twice keeps its last entry, since insert() replaces the value.
        members->insert(name, m);
    }
    return true;
}

// Watches the XML as it is inflated: the XML reader holds a whole token (a tag, a run of
// text, a comment, a CDATA section ...) before it reports it, so no token may grow
// beyond kMaxToken bytes.
class TokenGuard {
public:
    // False as soon as a token is too long.
    bool scan(const char *data, qint64 size)
    {
        // The state and the run length survive between calls, so a token split over several chunks
        // is measured as one. With a limit of 1 MB and chunks of 64 KB, a long token is noticed
        // while it is still growing.
        const char *p = data;
        const char *end = data + size;
        while (p < end) {
            if (m_state == Text) {
                // Text needs no look at single characters: memchr jumps to the next "<" and the
                // whole stretch is added to the run at once. Without a "<" the run stays open for
                // the next chunk.
                const char *lt = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
                const qint64 run = (lt ? lt : end) - p;
                if ((m_run += run) > kMaxToken)
                    return false;
                if (!lt)
                    return true;
                p = lt + 1;
                enter(Open);
                continue;
            }
            const char c = *p++;
            if (++m_run > kMaxToken)
                return false;
            switch (m_state) {
            case Open:
                // The characters after "<" decide what can end the token. "<!--" passes through
                // Bang and BangDash to Comment, "<![" goes to CData, "<?" to Pi, and another "<!"
                // to Decl.
                m_state = c == '!' ? Bang : c == '?' ? Pi : Tag;
                // The first character of a tag has to go through tag() as well, or a ">" directly
                // after "<" would be missed and the guard would stay in Tag.
                if (m_state == Tag)
                    tag(c);
                break;
            case Bang:
                m_state = c == '-' ? BangDash : c == '[' ? CData : Decl;
                break;
            case BangDash:
                m_state = c == '-' ? Comment : Decl;
                break;
            case Tag:
                tag(c);
                break;
            case Quoted:
                // A ">" inside quotes does not end a tag, so quoted values have a state of their
                // own. The state is set directly, not through enter(), because that would reset
                // the run length and the bracket depth of the surrounding token.
                if (c == m_quote)
                    m_state = m_inDecl ? Decl : Tag;
                break;
            case Comment:
                // The last two characters are kept in fields, not looked up in the buffer, so an
                // ending such as "-->" is recognised even when a chunk boundary falls inside it.
                if (c == '>' && m_prev == '-' && m_prev2 == '-')
                    enter(Text);
                break;
            case CData:
                if (c == '>' && m_prev == ']' && m_prev2 == ']')
                    enter(Text);
                break;
            case Pi:
                if (c == '>' && m_prev == '?')
                    enter(Text);
                break;
            case Decl:
                if (c == '"' || c == '\'') {
                    m_quote = c;
                    m_inDecl = true;
                    m_state = Quoted;
                } else if (c == '[') {
                    // A DOCTYPE may hold declarations in square brackets, each with its own ">".
                    // While the depth is above 0 these do not end the token, so the whole DOCTYPE
                    // counts as one run.
                    ++m_depth;
                } else if (c == ']') {
                    m_depth = std::max(0, m_depth - 1);
                } else if (c == '>' && m_depth == 0) {
                    enter(Text);
                }
                break;
            case Text:
                break;
            }
            m_prev2 = m_prev;
            m_prev = c;
        }
        return true;
    }

private:
    enum State { Text, Open, Bang, BangDash, Tag, Quoted, Comment, CData, Pi, Decl };
    // Starts a new token: run length, remembered characters and depth go back to zero. Changes of
    // state within a token assign m_state directly and keep them.
    void enter(State s)
    {
        m_state = s;
        m_run = 0;
        m_prev = m_prev2 = 0;
        m_inDecl = false;
        m_depth = 0;
    }
    void tag(char c)
    {
        if (c == '"' || c == '\'') {
            m_quote = c;
            m_inDecl = false;
            m_state = Quoted;
        } else if (c == '>') {
            enter(Text);
        }
    }
    State m_state = Text;
    qint64 m_run = 0;
    char m_prev = 0, m_prev2 = 0, m_quote = 0;
    bool m_inDecl = false;
    int m_depth = 0;
};

// One part of the workbook as XML tokens, inflated piece by piece as the reader asks for
// more. A missing part reads as an empty document.
class Part {
public:
    // The array behind `zip` must outlive the Part, which keeps a reference to it and lets zlib
    // read from it directly. Failures here do not throw; they are stored as a refusal that the
    // caller can ask for before the first read().
    Part(const QByteArray &zip, const QHash<QString, Member> &members, const QString &name, qint64 limit)
        : m_zip(zip), m_name(name), m_limit(limit)
    {
        const auto it = members.constFind(name);
        if (it == members.constEnd()) {
            // With m_done set, the first read() finds the reader short of data and returns false
            // without calling feed(). That leaves an XML error behind, so damaged() is true for a
            // missing part while refusal() stays empty.
            m_done = true;
            return;
        }
        m_member = *it;
        m_present = true;
        if (m_member.size > limit) {
            tooLarge();
            return;
        }
        if (m_member.method == 8) {
            std::memset(&m_zs, 0, sizeof m_zs);
            // ZIP members hold raw deflate data without a zlib header, which is what the negative
            // window size tells zlib.
            if (inflateInit2(&m_zs, -MAX_WBITS) != Z_OK) {
                m_refusal = QStringLiteral("压缩数据已损坏");
                return;
            }
            m_inflating = true;
            m_zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.constData() + m_member.data));
            m_zs.avail_in = uInt(m_member.packed);
        }
    }
    ~Part()
    {
        if (m_inflating)
            inflateEnd(&m_zs);
    }
    // A copy would share the zlib state, and both destructors would call inflateEnd on it.
    Part(const Part &) = delete;
    Part &operator=(const Part &) = delete;

    bool present() const { return m_present; }
    // The next token; false at the end of the part, when its XML is damaged or when it
    // was refused.
    bool read()
    {
        for (;;) {
            if (!m_refusal.isEmpty())
                return false;
            const QXmlStreamReader::TokenType t = x.readNext();
            if (t == QXmlStreamReader::EndDocument)
                return false;
            if (t != QXmlStreamReader::Invalid)
                return true;
            // Running out of data is the one error that more data can cure: addData() lets the
            // reader go on where it stopped. Other XML errors, or the same error once the part is
            // used up, end the reading.
            if (x.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_done)
                return false;
            feed();
        }
    }
    // Why the part was refused (too large, damaged compression, a token too long); empty
    // when it was not.
    QString refusal() const { return m_refusal; }
    bool damaged() const { return !m_refusal.isEmpty() || x.hasError(); }
    // The text of the element just started, at most Workbook::MaxCellChars characters.
    bool elementText(QString *out);
    // The text of a <si> or <is> just started: every <t>, not the phonetic runs (<rPh>).
    bool richText(QString *out);
    void refuse(const QString &why)
    {
        // The first reason stays. When inflating fails, later tests in feed() may object to the
        // same chunk, and their message would hide the cause.
        if (m_refusal.isEmpty())
            m_refusal = why;
    }

    QXmlStreamReader x;

private:
    void tooLarge()
    {
        refuse(QStringLiteral("%1解压后超过%2 MB，比这样的工作表能有的大得多").arg(m_name, megabytes(m_limit)));
    }
    void feed()
    {
        QByteArray chunk;
        if (!m_inflating) {
            // Stored data is taken straight from the file. An empty member gives n = 0 and sets
            // m_done at once, so read() does not loop on it.
            const qint64 n = std::min<qint64>(kChunk, m_member.size - m_given);
            chunk = QByteArray::fromRawData(m_zip.constData() + m_member.data + m_given, n);
            m_given += n;
            m_done = m_given >= m_member.size;
        } else {
            chunk.resize(kChunk);
            m_zs.next_out = reinterpret_cast<Bytef *>(chunk.data());
            m_zs.avail_out = uInt(kChunk);
            // One call fills at most one chunk, whatever the compression ratio. Input that ends
            // too early makes inflate() report no progress, which the branch below refuses;
            // otherwise read() would ask for more for ever.
            const int rc = inflate(&m_zs, Z_NO_FLUSH);
            chunk.resize(kChunk - int(m_zs.avail_out));
            m_given += chunk.size();
            if (rc == Z_STREAM_END) {
                m_done = true;
                if (m_given != m_member.size)
                    refuse(QStringLiteral("压缩数据已损坏"));
            } else if (rc != Z_OK || (chunk.isEmpty() && m_zs.avail_in == 0)) {
                refuse(QStringLiteral("压缩数据已损坏"));
            }
            if (m_given > m_member.size)   // more than its directory said
                refuse(QStringLiteral("压缩数据已损坏"));
        }
        // The limit is tested again on the bytes really inflated, since the size tested in the
        // constructor was only what the directory states.
        if (m_given > m_limit)
            tooLarge();
        if (!m_guard.scan(chunk.constData(), chunk.size()))
            refuse(QStringLiteral("%1中有一段内容超过%2 MB").arg(m_name, megabytes(kMaxToken)));
        // The guard has to see a chunk before the reader does, and a refused chunk is not passed
        // on. The bytes are copied because a stored chunk only points into the file's array.
        if (m_refusal.isEmpty())
            x.addData(QByteArray(chunk.constData(), chunk.size()));
    }

    const QByteArray &m_zip;
    const QString m_name;
    const qint64 m_limit;
    Member m_member;
    z_stream m_zs;
    bool m_present = false;
    bool m_inflating = false;
    bool m_done = false;
    qint64 m_given = 0;   // inflated bytes handed to the reader
    TokenGuard m_guard;
    QString m_refusal;
};

QString cellTooLong() { return QStringLiteral("单元格内容超过%1个字符").arg(Workbook::MaxCellChars); }

bool Part::elementText(QString *out)
{
    out->clear();
    // Depth 1 stands for the element already started. For <v>12</v> the text is added, the end tag
    // brings the depth to 0, and the loop stops without reading past it. Text of nested elements
    // is included; false means that the part ended or was refused first.
    int depth = 1;
    while (depth > 0 && read()) {
        if (x.isStartElement()) {
            ++depth;
        } else if (x.isEndElement()) {
            --depth;
        } else if (x.isCharacters() || x.tokenType() == QXmlStreamReader::EntityReference) {
            *out += x.text();
            if (out->size() > Workbook::MaxCellChars) {
                refuse(cellTooLong());
                return false;
            }
        }
    }
    return depth == 0;
}

bool Part::richText(QString *out)
{
    out->clear();
    // The name is copied because the reader's own view of it changes with each token. It serves
    // for both <si> and <is>.
    const QString endTag = x.name().toString();
    int phonetic = 0;
    int inText = 0;
    while (read()) {
        if (x.isStartElement()) {
            // A <t> inside <rPh> does not raise inText, so its text is passed over. For
            // <si><t>A</t><rPh><t>B</t></rPh></si> the result is "A".
            if (x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.name() == QLatin1String("t") && phonetic == 0)
                ++inText;
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --phonetic;
            else if (x.name() == QLatin1String("t") && inText > 0)
                --inText;
            else if (x.name() == endTag)
                return true;
        } else if (inText > 0 && (x.isCharacters() || x.tokenType() == QXmlStreamReader::EntityReference)) {
            *out += x.text();
            if (out->size() > Workbook::MaxCellChars) {
                refuse(cellTooLong());
                return false;
            }
        }
    }
    return false;
}

// Cell reference "AB12" -> (11, 27); false when it is not one.
bool parseRef(const QString &ref, int *row, int *col)
{
    int c = 0, i = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        // Column letters are digits of base 26 that run from 1 to 26. For "AB" this gives 1, then
        // 1*26+2 = 28, which is index 27. Testing the limit in the loop keeps a long run of
        // letters from overflowing.
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > kMaxColumns)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > kMaxRows)
        return false;
    *row = r - 1;
    *col = c - 1;
    return true;
}

// Makes a relationship target a member name, which has no leading slash. Relative targets start
// from the folder "xl": "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and "../a.xml"
// becomes "a.xml". A ".." above the root is ignored.
QString resolveTarget(const QString &target)
{
    QString t = target;
    if (t.startsWith(QLatin1Char('/')))
        return t.mid(1);
    QStringList parts = QStringLiteral("xl").split(QLatin1Char('/'));
    for (const QString &p : t.split(QLatin1Char('/'))) {
        if (p == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (p != QLatin1String(".") && !p.isEmpty())
            parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

// Leaves the lower-case format letters that stand outside literals, so that a search for "d" or
// "y" is not misled: [Red]0.00 becomes "0.00", and yyyy"day" becomes "yyyy". A backslash,
// underscore or star takes the following character with it. The cut at ";" comes last, when
// semicolons within quotes are already gone.
QString stripFormatLiterals(const QString &code)
{
    QString s;
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (quoted) {
            if (ch == QLatin1Char('"'))
                quoted = false;
            continue;
        }
        if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char('[')) {
            ++bracket;
        } else if (ch == QLatin1Char(']')) {
            bracket = std::max(0, bracket - 1);
        } else if (bracket == 0) {
            if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*'))
                ++i;
            else
                s += ch.toLower();
        }
    }
    // only the first section (positive numbers) decides
    return s.section(QLatin1Char(';'), 0, 0);
}
}

namespace XlsxReader {

bool isDateFormat(int id, const QString &code)
{
    // Ids below 164 are built-in formats and are decided by this list alone. From 164 on, the
    // letters of the code decide.
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (id < 164 || code.isEmpty())
        return false;
    const QString s = stripFormatLiterals(code);
    // "m" can mean month or minute. It counts as a month only when neither "h" nor "s" is there:
    // "mmm" is a date, "h:mm" is not.
    return s.contains(QLatin1Char('y')) || s.contains(QLatin1Char('d'))
        || (s.contains(QLatin1Char('m')) && !s.contains(QLatin1Char('h')) && !s.contains(QLatin1Char('s')));
}

bool isTimeFormat(int id, const QString &code)
{
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47) || id == 32 || id == 33)
        return true;
    if (id < 164 || code.isEmpty())
        return false;
    const QString s = stripFormatLiterals(code);
    // A format with both date and time letters, such as "yyyy-mm-dd hh:mm", counts as a date, so a
    // format is never both kinds.
    return !isDateFormat(id, code) && (s.contains(QLatin1Char('h')) || s.contains(QLatin1Char('s')));
}

namespace {
// The workbook part: the first sheet's relationship id and the date system.
bool readWorkbook(const QByteArray &zip, const QHash<QString, Member> &members, QString *firstRid, bool *date1904,
                  QString *why)
{
    Part p(zip, members, QStringLiteral("xl/workbook.xml"), kPartBytes);
    while (p.read()) {
        if (!p.x.isStartElement())
            continue;
        if (p.x.name() == QLatin1String("workbookPr")) {
            const QString v = p.x.attributes().value(QLatin1String("date1904")).toString();
            *date1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        } else if (p.x.name() == QLatin1String("sheet") && firstRid->isEmpty()) {
            // The relationship id is the attribute with the local name "id", whatever its prefix;
            // "sheetId" does not match. Once an id is found, later sheets are passed over.
            for (const auto &a : p.x.attributes())
                if (a.name() == QLatin1String("id"))
                    *firstRid = a.value().toString();
        }
    }
    if (p.damaged()) {
        *why = p.refusal().isEmpty() ? QStringLiteral("工作簿内容已损坏") : p.refusal();
        return false;
    }
    return true;
}

// The path of the part the relationship `rid` names (sheet1.xml when none does).
bool sheetPathOf(const QByteArray &zip, const QHash<QString, Member> &members, const QString &rid, QString *path,
                 QString *why)
{
    *path = QStringLiteral("xl/worksheets/sheet1.xml");
    Part p(zip, members, QStringLiteral("xl/_rels/workbook.xml.rels"), kPartBytes);
    while (p.read()) {
        if (p.x.isStartElement() && p.x.name() == QLatin1String("Relationship")
            && p.x.attributes().value(QLatin1String("Id")) == rid)
            *path = resolveTarget(p.x.attributes().value(QLatin1String("Target")).toString());
    }
    // Only a refusal fails here. A missing part leaves an XML error behind as well, so a test of
    // damaged() would reject a workbook without this part, for which the default path is meant.
    if (!p.refusal().isEmpty()) {
        *why = p.refusal();
        return false;
    }
    return true;
}

// The text kept: every shared string, and the other texts of the cells inside the shape.
struct TextBudget {
    // Held by reference, so the shape must outlive the budget. The same budget object goes to the
    // shared strings and then to the cells, and `kept` runs on through both.
    const Workbook::Shape &shape;
    qint64 kept = 0;
    bool fits(qsizetype more, QString *why)
    {
        if ((kept += more) <= shape.textChars())
            return true;
        *why = QStringLiteral("工作表的文字超过%1万个字符，比这样的工作表能有的多得多").arg(shape.textChars() / 10000);
        return false;
    }
};

// Every shared string, at most as many as the shape has cells.
bool readSharedStrings(Part &part, const Workbook::Shape &shape, TextBudget &budget, QStringList *shared, QString *why)
{
    while (part.read()) {
        if (part.x.isStartElement() && part.x.name() == QLatin1String("si")) {
            if (shared->size() >= shape.cells()) {
                *why = QStringLiteral("工作表太大，超过%1个单元格").arg(shape.cells());
                return false;
            }
            QString s;
            // The result can be ignored: after a refusal the next read() returns false and the
            // test after the loop reports it. An empty <si> is still appended, because cells name
            // their string by position and a gap would shift all later ones.
            part.richText(&s);
            if (!budget.fits(s.size(), why))
                return false;
            *shared << s;
        }
    }
    if (!part.refusal().isEmpty()) {
        *why = part.refusal();
        return false;
    }
    return true;
}

// The styles: for each cell format index, whether it shows a date ('d'), a time ('t') or
// anything else ('n').
bool readCellKinds(const QByteArray &zip, const QHash<QString, Member> &members, QVector<char> *xfKind, QString *why)
{
    QHash<int, QString> customFormats;
    Part p(zip, members, QStringLiteral("xl/styles.xml"), kPartBytes);
    // Other lists in the styles part hold <xf> elements too. A cell's style index counts those
    // within <cellXfs>, so others must not add an entry.
    bool inCellXfs = false;
    while (p.read()) {
        if (p.x.isStartElement()) {
            if (p.x.name() == QLatin1String("numFmt")) {
                customFormats.insert(p.x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                     p.x.attributes().value(QLatin1String("formatCode")).toString());
            } else if (p.x.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (p.x.name() == QLatin1String("xf") && inCellXfs) {
                // A missing id reads as 0, which gives 'n'. The format code is looked up at once,
                // so it is found only if its <numFmt> came earlier in the part.
                const int id = p.x.attributes().value(QLatin1String("numFmtId")).toInt();
                const QString code = customFormats.value(id);
                *xfKind << (isDateFormat(id, code) ? 'd' : isTimeFormat(id, code) ? 't' : 'n');
            }
        } else if (p.x.isEndElement() && p.x.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    if (!p.refusal().isEmpty()) {
        *why = p.refusal();
        return false;
    }
    return true;
}

// What the sheet and its other parts say of its cells.
struct SheetContext {
    QStringList shared;
    QVector<char> xfKind;
    bool date1904 = false;
};

// A cell's text as shown, from its type `t`, its value (or inline text) and its style.
QString cellText(const SheetContext &ctx, const QString &t, const QString &value, const QString &inlineText, int style)
{
    // The cell type comes before the style: only values that are neither strings, errors nor
    // booleans reach the number and date handling. A shared string index outside the list gives an
    // empty text.
    if (t == QLatin1String("s")) {
        bool ok = false;
        const int i = value.toInt(&ok);
        return ok && i >= 0 && i < ctx.shared.size() ? ctx.shared[i] : QString();
    }
    if (t == QLatin1String("inlineStr"))
        return inlineText;
    if (t == QLatin1String("str") || t == QLatin1String("e"))
        return value;
    if (t == QLatin1String("b"))
        return value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        return value;
    const char kind = style >= 0 && style < ctx.xfKind.size() ? ctx.xfKind[style] : 'n';
    if (kind == 'd')
        return Workbook::serialDateText(d, ctx.date1904);
    // A time is a fraction of a day: 0.75 * 86400 = 64800 seconds, shown as 18:00:00. Rounding to
    // whole seconds hides the inexact fraction. Values of a day or more do not fit a clock time
    // and are shown as numbers.
    if (kind == 't' && d >= 0 && d < 1)
        return QTime(0, 0).addMSecs(qint64(std::llround(d * 86400.0)) * 1000).toString(QStringLiteral("HH:mm:ss"));
    return Workbook::numberText(d);
}

// The cells of the sheet, each with a value handed to `sink` in the order they stand.
bool readCells(Part &sheet, const Workbook::Shape &shape, const SheetContext &ctx, TextBudget &budget,
               const Sink &sink, QString *why)
{
    QXmlStreamReader &x = sheet.x;
    int row = -1, nextCol = 0;
    while (sheet.read()) {
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = x.attributes().value(QLatin1String("r")).toInt(&ok);
            // A row without a usable number follows the one before it, and the start value -1
            // makes the first such row 0.
            row = ok && r >= 1 && r <= kMaxRows ? r - 1 : row + 1;
            nextCol = 0;
            continue;
        }
        if (x.name() != QLatin1String("c"))
            continue;
        const auto attrs = x.attributes();
        // A cell without a reference takes the column after the last one: after B3, which is
        // column 1, it lands in column 2. A reference that is present overrides both values, and a
        // cell whose reference cannot be read is skipped.
        int r = std::max(row, 0), c = nextCol;
        const QString ref = attrs.value(QLatin1String("r")).toString();
        if (!ref.isEmpty() && !parseRef(ref, &r, &c))
            continue;
        nextCol = c + 1;
        const QString t = attrs.value(QLatin1String("t")).toString();
        const int style = attrs.value(QLatin1String("s")).toInt();
        QString value;
        bool haveValue = false;
        QString inlineText;
        // Reads on to the end of the cell, so a formula before the value is passed over. An empty
        // <v> still counts as a value and reaches the sink as an empty text; a cell with only a
        // style does not.
        while (sheet.read()) {
            if (x.isStartElement() && x.name() == QLatin1String("v")) {
                haveValue = sheet.elementText(&value);
            } else if (x.isStartElement() && x.name() == QLatin1String("is")) {
                haveValue = sheet.richText(&inlineText);
            } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                break;
            }
        }
        // Must come before the test of haveValue: a refused text leaves that false, and the cell
        // would be skipped as if it were empty. The position is added one-based, since only here
        // the row and column are known.
        if (!sheet.refusal().isEmpty()) {
            *why = sheet.refusal();
            if (*why == cellTooLong())
                *why = QStringLiteral("第%1行第%2列：%3").arg(r + 1).arg(c + 1).arg(*why);
            return false;
        }
        if (!haveValue)
            continue;
        const QString text = cellText(ctx, t, value, inlineText, style);
        // Shared strings were counted when they were loaded, so they are not counted again for
        // each cell that uses them.
        if (t != QLatin1String("s") && c < shape.columns && !budget.fits(text.size(), why))
            return false;
        if (!sink(r, c, text, why))
            return false;
    }
    // Damage may show up only after many cells have gone to the sink, so a false result means that
    // what the sink received is incomplete.
    if (sheet.damaged()) {
        *why = sheet.refusal().isEmpty() ? QStringLiteral("工作表内容已损坏") : sheet.refusal();
        return false;
    }
    return true;
}
}

// `why` may be null; the helpers write to it without a test, so a local string takes its place. On
// success the sink has seen the cells in file order, which need not be sorted.
bool read(const QByteArray &zip, const Workbook::Shape &shape, const Sink &sink, QString *why)
{
    QString dummy;
    if (!why)
        why = &dummy;
    QHash<QString, Member> members;
    if (!directory(zip, &members, why))
        return false;
    if (!members.contains(QStringLiteral("xl/workbook.xml"))) {
        *why = QStringLiteral("不是Excel工作簿");
        return false;
    }
    SheetContext ctx;
    QString firstRid, sheetPath;
    if (!readWorkbook(zip, members, &firstRid, &ctx.date1904, why) || !sheetPathOf(zip, members, firstRid, &sheetPath, why))
        return false;
    // The two parts that grow with the sheet: refused before anything is inflated when
    // their sizes tell already that they hold more than a sheet of this shape can.
    Part sheet(zip, members, sheetPath, shape.sheetBytes());
    if (!sheet.present()) {
        *why = QStringLiteral("没有工作表");
        return false;
    }
    Part sharedPart(zip, members, QStringLiteral("xl/sharedStrings.xml"), shape.sharedBytes());
    for (const Part *p : {&sheet, &sharedPart})
        if (!p->refusal().isEmpty()) {
            *why = p->refusal();
            return false;
        }
    TextBudget budget{shape};
    // The order matters: cellText() looks up strings and formats by index, so both lists must be
    // complete before the first cell is read. && stops at the first failure and keeps its reason.
    return readSharedStrings(sharedPart, shape, budget, &ctx.shared, why) && readCellKinds(zip, members, &ctx.xfKind, why)
        && readCells(sheet, shape, ctx, budget, sink, why);
}
}
