#include "tv/ChannelTable.h"

#include <algorithm>

#include "pack/InterfacePack.h"
#include "platform/shell/Files.h"

namespace tv {

namespace {

// Walks the text line by line. Past the last LF every line reads as empty,
// including a final line that has no LF of its own.
class LineReader {
public:
    LineReader(std::string_view text, std::size_t start) : m_text(text), m_cursor(start) {}

    std::string_view Next()
    {
        if (m_cursor >= m_text.size()) return {};
        const auto lf = m_text.find('\n', m_cursor);
        if (lf == std::string_view::npos) {
            m_cursor = m_text.size();
            return {};
        }
        const std::string_view line = m_text.substr(m_cursor, lf - m_cursor);
        m_cursor = lf + 1;
        return line;
    }

private:
    std::string_view m_text;
    std::size_t m_cursor;
};

bool IsTrailingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

std::string ChannelTable::CleanLine(std::string_view line)
{
    const auto hash = line.find('#');
    if (hash != std::string_view::npos && hash >= 2) line = line.substr(0, hash - 1);
    while (!line.empty() && IsTrailingSpace(line.back())) line.remove_suffix(1);
    return std::string(line);
}

ChannelTable ChannelTable::Parse(std::string_view text)
{
    ChannelTable table;
    const auto firstLf = text.find('\n');
    if (firstLf == std::string_view::npos) return table;

    // The count line loses its CR. Only a CR: a list saved with bare LF line
    // ends keeps every digit of its count.
    std::string countLine(text.substr(0, firstLf));
    if (!countLine.empty() && countLine.back() == '\r') countLine.pop_back();
    const int count = shell::ParseInt(countLine);
    if (count <= 0) return table;
    table.m_records.resize(std::min(static_cast<std::size_t>(count), kMaxRecords));

    LineReader lines(text, firstLf + 1);
    bool lastLineEmpty = false; // the count line, which gave a count
    for (std::size_t i = 0; i < table.m_records.size() && !lastLineEmpty; ++i) {
        ChannelRecord& record = table.m_records[i];
        record.group = CleanLine(lines.Next());
        record.description = CleanLine(lines.Next());
        record.attribute = shell::ParseInt(CleanLine(lines.Next()));
        record.name = CleanLine(lines.Next());
        record.position = static_cast<std::int32_t>(i);
        lastLineEmpty = record.name.empty();
    }
    return table;
}

ChannelTable ChannelTable::LoadChannelTable(const skin::PackIndex& pack)
{
    return Parse(skin::ReadPackText("channels.tv", pack));
}

void ChannelTable::Number()
{
    for (std::size_t i = 0; i < m_records.size(); ++i) m_records[i].commandNumber = static_cast<std::int32_t>(i);
}

int ChannelTable::FindChannelByName(std::string_view name) const
{
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

} // namespace tv
