#include "platform/registry/WineRegistryWriter.h"

#include "platform/registry/Registry.h"
#include "platform/registry/WineEscapes.h"
#include "platform/registry/WrappedHex.h"

#include <charconv>
#include <vector>

namespace kestrova::platform {

namespace {

// Text is handed to a sink once this much has gathered.
constexpr std::size_t kPieceSize = 1 << 20;

bool isStringType(std::uint32_t type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Only a string that ends with its terminator can be written in string form.
bool hasStringForm(const RegistryValue& value)
{
    const auto data = value.data();
    return isStringType(value.type()) && data.size() >= 2 && data.size() % 2 == 0 && data[data.size() - 1] == 0 &&
           data[data.size() - 2] == 0;
}

class Writer {
  public:
    Writer(std::size_t sizeHint, const TextSink* sink, HiveFileText* fileText) : m_sink(sink), m_fileText(fileText)
    {
        m_out.reserve(sizeHint + sizeHint / 16);
    }

    std::string write(std::string_view header, const RegistryKey& root)
    {
        m_out.append(header);
        writeKey(root);
        return std::move(m_out);
    }

    Status writeTo(std::string_view header, const RegistryKey& root)
    {
        m_out.append(header);
        writeKey(root);
        if (m_status && !m_out.empty())
            m_status = (*m_sink)(m_out);
        return m_status;
    }

  private:
    void handOver();
    void writeKey(const RegistryKey& key);
    bool copyFileText(const RegistryKey& key);
    const std::string& escapedPath();
    void writeKeyHeader(const RegistryKey& key);
    void writeValue(const RegistryValue& value);
    void writeString(const RegistryValue& value);
    void writeHex(std::span<const std::uint8_t> data, std::size_t lineStart);
    template <class Number> void appendNumber(Number number, int base, int minimumDigits = 1);

    const TextSink* m_sink; // none: the whole text is kept
    HiveFileText* m_fileText; // none: every key is written anew
    Status m_status;
    std::string m_out;
    // The keys from below the root down to the one being written. Their escaped path is made
    // only as far as a key written anew needs it: most keys are copied from the file.
    std::vector<const RegistryKey*> m_trail;
    std::string m_path;                  // the escaped path of the first m_pathEnds.size() keys of m_trail
    std::vector<std::size_t> m_pathEnds; // where each of their names ends in m_path
};

void Writer::handOver()
{
    if (!m_sink || m_out.size() < kPieceSize || !m_status)
        return;
    m_status = (*m_sink)(m_out);
    m_out.clear();
}

void Writer::writeKey(const RegistryKey& key)
{
    if (!key.values().empty() || key.subkeys().empty() || key.keyClass() || key.isLink()) {
        if (!copyFileText(key)) {
            writeKeyHeader(key);
            for (const RegistryValue& value : key.values())
                writeValue(value);
        }
        handOver();
    }
    for (const KeyPtr& subkey : key.subkeys()) {
        if (!m_status)
            return;
        m_trail.push_back(subkey.get());
        writeKey(*subkey);
        m_trail.pop_back();
        if (m_pathEnds.size() > m_trail.size()) {
            m_pathEnds.resize(m_trail.size());
            m_path.resize(m_pathEnds.empty() ? 0 : m_pathEnds.back());
        }
    }
}

const std::string& Writer::escapedPath()
{
    for (std::size_t i = m_pathEnds.size(); i < m_trail.size(); ++i) {
        if (i != 0)
            m_path.append("\\\\");
        appendEscapedWineText(m_path, m_trail[i]->name(), EscapeContext::KeyName);
        m_pathEnds.push_back(m_path.size());
    }
    return m_path;
}

// The block as it stands in the file, after the empty line that comes before every key.
bool Writer::copyFileText(const RegistryKey& key)
{
    const FileTextSpan span = key.fileText();
    if (!m_fileText || span.length == 0)
        return false;
    m_out.push_back('\n');
    if (m_fileText->appendTo(m_out, span))
        return true;
    m_out.pop_back();
    return false;
}

void Writer::writeKeyHeader(const RegistryKey& key)
{
    m_out.append("\n[").append(escapedPath()).append("] ");
    appendNumber(unixSecondsOfFileTime(key.lastWriteTime()), 10);
    m_out.append("\n#time=");
    // The high half without leading zeros, then the low half in eight digits.
    appendNumber(static_cast<std::uint32_t>(key.lastWriteTime() >> 32), 16);
    appendNumber(static_cast<std::uint32_t>(key.lastWriteTime()), 16, 8);
    m_out.push_back('\n');
    if (const std::u16string* keyClass = key.keyClass()) {
        m_out.append("#class=\"");
        appendEscapedWineText(m_out, *keyClass, EscapeContext::Quoted);
        m_out.append("\"\n");
    }
    if (key.isLink())
        m_out.append("#link\n");
}

void Writer::writeValue(const RegistryValue& value)
{
    const std::size_t lineStart = m_out.size();
    if (value.name().empty()) {
        m_out.append("@=");
    } else {
        m_out.push_back('"');
        appendEscapedWineText(m_out, value.name(), EscapeContext::Quoted);
        m_out.append("\"=");
    }
    const auto data = value.data();
    if (hasStringForm(value)) {
        writeString(value);
    } else if (value.type() == REG_DWORD && data.size() == 4) {
        m_out.append("dword:");
        appendNumber(static_cast<std::uint32_t>(data[0] | (data[1] << 8) | (data[2] << 16) |
                                                (static_cast<std::uint32_t>(data[3]) << 24)),
                     16, 8);
        m_out.push_back('\n');
    } else {
        if (value.type() == REG_BINARY) {
            m_out.append("hex:");
        } else {
            m_out.append("hex(");
            appendNumber(value.type(), 16);
            m_out.append("):");
        }
        writeHex(data, lineStart);
    }
}

// The terminator is left out; the units before it are written escaped.
void Writer::writeString(const RegistryValue& value)
{
    if (value.type() == REG_EXPAND_SZ)
        m_out.append("str(2):");
    else if (value.type() == REG_MULTI_SZ)
        m_out.append("str(7):");
    m_out.push_back('"');
    const std::u16string_view units = value.dataUnits();
    appendEscapedWineText(m_out, units.substr(0, units.size() - 1), EscapeContext::Quoted);
    m_out.append("\"\n");
}

void Writer::writeHex(std::span<const std::uint8_t> data, std::size_t lineStart)
{
    appendWrappedHex(m_out, data, m_out.size() - lineStart, "\\\n");
    m_out.push_back('\n');
}

template <class Number> void Writer::appendNumber(Number number, int base, int minimumDigits)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number, base).ptr;
    const auto length = static_cast<int>(end - digits);
    if (length < minimumDigits)
        m_out.append(static_cast<std::size_t>(minimumDigits - length), '0');
    m_out.append(digits, end);
}

} // namespace

std::string writeWineRegistry(std::string_view header, const RegistryKey& root, std::size_t sizeHint)
{
    return Writer(sizeHint, nullptr, nullptr).write(header, root);
}

Status writeWineRegistry(std::string_view header, const RegistryKey& root, const TextSink& sink, HiveFileText* fileText)
{
    return Writer(kPieceSize, &sink, fileText).writeTo(header, root);
}

} // namespace kestrova::platform
