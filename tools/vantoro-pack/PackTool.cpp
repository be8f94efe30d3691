/*
 * Implements the vantoro-pack command line. Run matches the first argument against the Commands
 * table and hands the remaining arguments, with the output and error streams, to that command's
 * handler. Commands that write share one path: ReadInputs turns files into named entries, OpenPack
 * and ReadAllEntries load an existing pack wholly into memory, and Write rewrites it in one go.
 * Name clashes are decided with skin::FindPackEntry, so what the tool refuses, replaces or
 * extracts matches what the program would find. Handlers return 0 when done, 1 on failure and 2
 * for a bad command line.
 */
#include "PackTool.h"

#include "ImportM3u.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>

#include "pack/BmpFile.h"
#include "pack/HueTint.h"
#include "pack/InterfacePack.h"
#include "pack/PackWriter.h"
#include "platform/shell/Files.h"

namespace packtool {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Args = std::vector<std::string>;

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct Io {
    std::ostream& out;
    std::ostream& err;
};

// One subcommand: its name, the argument synopsis shown in help and usage errors, a one-line
// summary, and the handler. The handler is passed its own Command so it can name itself in
// UsageError.
struct Command {
    const char* name;
    const char* arguments;
    const char* summary;
    std::function<int(const Command& self, const Args&, Io&)> run;
};

// Declared ahead because PrintUsage walks the table before its definition further down.
const std::vector<Command>& Commands();

void PrintUsage(std::ostream& to)
{
    to << "Usage: vantoro-pack COMMAND ARGUMENTS...\n"
          "Builds and inspects Vantoro interface packs (Interface/kwb.int).\n\n"
          "Commands:\n";
    for (const Command& c : Commands()) {
        const std::string line = std::string(c.name) + " " + c.arguments;
        // Summaries line up at column 46, after two spaces of indent plus 44. For example, "create
        // PACK FILE..." is 19 characters and gets 25 spaces, while a line of 44 or more gets one.
        to << "  " << line << std::string(line.size() < 44 ? 44 - line.size() : 1, ' ') << c.summary << "\n";
    }
    to << "\nEntry names are the files' names without their folders; the program looks\n"
          "them up ignoring ASCII case, and the first of two equal names wins.\n"
          "With --hue H (0 to 360), extract writes each picture as the program shows it\n"
          "at interface hue H: re-coloured, as a 32-bit BMP.\n";
}

int UsageError(Io& io, const Command& c, const std::string& problem)
{
    io.err << "vantoro-pack " << c.name << ": " << problem << "\nUsage: vantoro-pack " << c.name << " " << c.arguments
           << "\n";
    return kUsage;
}

// Entry names come from outside (a pack someone shared); keep control bytes
// off the terminal.
std::string Printable(const std::string& name)
{
    // Bytes below 0x20 and DEL become '?'. Bytes 0x80 and above are left alone, so UTF-8 names
    // print unchanged.
    std::string s = name;
    for (char& ch : s)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
    return s;
}

std::string Quoted(const std::string& name) { return "\"" + Printable(name) + "\""; }

std::optional<Bytes> ReadWholeFile(const std::string& path, Io& io)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        io.err << "vantoro-pack: " << path << ": not a readable file\n";
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(path, ec);
    // Entry lengths must fit in 32 bits, so anything above 0xFFFFFFFF bytes is refused before
    // reading.
    if (ec || size > 0xFFFFFFFFu) {
        io.err << "vantoro-pack: " << path << ": " << (ec ? ec.message() : "larger than a pack entry can be (4 GiB)")
               << "\n";
        return std::nullopt;
    }
    Bytes data(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    // The read must fill the buffer and the next peek must hit end of file, so a file that grew or
    // shrank after its size was taken is refused.
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())) ||
        in.peek() != std::char_traits<char>::eof()) {
        io.err << "vantoro-pack: " << path << ": cannot read it whole\n";
        return std::nullopt;
    }
    return data;
}

// Index of the first earlier file whose name the program would take for
// `name`, using the program's own lookup rule.
std::uint16_t FindAmong(const std::vector<skin::PackFile>& files, const std::string& name)
{
    skin::PackIndex names;
    // A throwaway index holding only the names, with offsets and lengths left at zero, lets the
    // program's own lookup decide. The result is kNoPackEntry when no earlier name matches.
    for (const skin::PackFile& f : files) names.entries.push_back({0, 0, 0, f.name});
    return skin::FindPackEntry(name, names);
}

// Reads the files named on the command line as pack entries, each named after
// its file. Two that the program could not tell apart are refused.
std::optional<std::vector<skin::PackFile>> ReadInputs(const Args& paths, Io& io)
{
    std::vector<skin::PackFile> files;
    for (const std::string& path : paths) {
        const std::string name = std::filesystem::path(path).filename().string();
        // A path such as "dir/" has an empty file name; it, "." and ".." give no entry name.
        if (name.empty() || name == "." || name == "..") {
            io.err << "vantoro-pack: " << path << ": names no file\n";
            return std::nullopt;
        }
        // Only files already read are compared, so of "logo.bmp" and "LOGO.BMP" the second is the
        // one refused.
        if (FindAmong(files, name) != skin::kNoPackEntry) {
            io.err << "vantoro-pack: two files are named " << Quoted(name)
                   << " (ignoring case); the program would only ever find the first\n";
            return std::nullopt;
        }
        auto data = ReadWholeFile(path, io);
        if (!data) return std::nullopt;
        files.push_back({name, std::move(*data)});
    }
    return files;
}

std::optional<skin::PackIndex> OpenPack(const std::string& path, Io& io)
{
    std::string error;
    auto index = skin::ReadPackIndex(path, &error);
    if (!index) io.err << "vantoro-pack: " << error << "\n";
    return index;
}

// Every entry of a pack, read in one pass, for rewriting it.
std::optional<std::vector<skin::PackFile>> ReadAllEntries(const skin::PackIndex& index, Io& io)
{
    // The pack is read once as a whole file, and every entry is sliced out of that buffer.
    auto whole = ReadWholeFile(index.path, io);
    if (!whole) return std::nullopt;
    std::vector<skin::PackFile> files;
    for (const skin::PackEntry& e : index.entries) {
        // The sum is taken in 64 bits so a large offset plus length cannot wrap. A range past the
        // end means the file is now shorter than its index says.
        if (std::uint64_t{e.dataOffset} + e.dataLength > whole->size()) {
            io.err << "vantoro-pack: " << index.path << ": changed while it was read\n";
            return std::nullopt;
        }
        const auto begin = whole->begin() + e.dataOffset;
        files.push_back({e.name, Bytes(begin, begin + e.dataLength), true});
    }
    return files;
}

bool Write(const std::string& pack, const std::vector<skin::PackFile>& files, std::uint32_t header, Io& io)
{
    std::string error;
    // The header is written as given: Create passes the default, while Add and Replace pass the
    // pack's own.
    if (!skin::WritePack(pack, files, header, &error)) {
        io.err << "vantoro-pack: " << error << "\n";
        return false;
    }
    io.out << pack << ": " << files.size() << (files.size() == 1 ? " entry\n" : " entries\n");
    return true;
}

int Create(const Command& self, const Args& args, Io& io)
{
    // args[0] is the pack and every later argument a file, entered in the order given.
    if (args.size() < 2) return UsageError(io, self, "give the pack and at least one file");
    auto files = ReadInputs(Args(args.begin() + 1, args.end()), io);
    if (!files) return kFailed;
    return Write(args[0], *files, skin::kDefaultPackHeader, io) ? kDone : kFailed;
}

int List(const Command& self, const Args& args, Io& io)
{
    if (args.size() != 1) return UsageError(io, self, "give exactly one pack");
    const auto index = OpenPack(args[0], io);
    if (!index) return kFailed;
    // Starts at 4, the width of the NAME heading, so the column is never narrower than its title.
    std::size_t nameWidth = 4;
    for (const skin::PackEntry& e : index->entries) nameWidth = std::max(nameWidth, e.name.size());

    // Pads with spaces to width, on the left when right is true; a longer string is left whole.
    auto pad = [](std::string s, std::size_t width, bool right) {
        if (s.size() < width) s.insert(right ? 0 : s.size(), width - s.size(), ' ');
        return s;
    };
    io.out << pad("NAME", nameWidth, false) << "  " << pad("OFFSET", 10, true) << "  " << pad("LENGTH", 10, true)
           << "  PICTURE\n";
    // An unreadable entry is listed with its error and sets the status to 1, but the listing goes
    // on.
    int status = kDone;
    for (std::size_t i = 0; i < index->entries.size(); ++i) {
        const skin::PackEntry& e = index->entries[i];
        std::string picture;
        std::string error;
        const auto data = skin::ReadPackEntryData(static_cast<std::uint16_t>(i), *index, &error);
        if (!data) {
            picture = "(unreadable: " + error + ")";
            status = kFailed;
        } else if (data->size() >= 2 && (*data)[0] == 'B' && (*data)[1] == 'M') {
            if (const auto info = skin::ReadBmpInfo(data->data(), data->size(), &error))
                picture = std::to_string(info->width) + " x " + std::to_string(info->height) + ", " +
                          std::to_string(info->bitCount) + "-bit";
            else
                picture = "(damaged picture: " + error + ")";
        }
        io.out << pad(Printable(e.name), nameWidth, false) << "  " << pad(std::to_string(e.dataOffset), 10, true)
               << "  " << pad(std::to_string(e.dataLength), 10, true) << (picture.empty() ? "" : "  ") << picture
               << "\n";
    }
    return status;
}

bool ParseHue(const std::string& text, int& hue)
{
    // Only one to three decimal digits pass, so signs, spaces and "1e2" are refused and stoi
    // cannot overflow. Values above kNeutralHue fail, as "400" does.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    hue = std::stoi(text);
    return hue <= skin::kNeutralHue;
}

// An entry name becomes a file name in the output folder; a shared pack must
// not be able to write anywhere else.
bool IsPlainFileName(const std::string& name)
{
    // Rejects empty, ".", "..", any name with a slash and any with a NUL byte, so the joined
    // target stays a single file inside the output folder.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

int Extract(const Command& self, const Args& args, Io& io)
{
    std::string folder = ".";
    std::optional<int> hue;
    Args positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An argument shorter than two characters or not starting with a dash is positional, so a
        // lone "-" counts as a name.
        if (a.size() < 2 || a[0] != '-') {
            positional.push_back(a);
            continue;
        }
        // Both "-o DIR" and "-o=DIR" work, likewise for --output and --hue. "--hue=" gives an
        // empty value, which ParseHue refuses.
        const std::size_t equals = a.find('=');
        std::string option = a.substr(0, equals);
        if (option == "--output") option = "-o";
        if (option != "-o" && option != "--hue") return UsageError(io, self, "unknown option " + option);
        std::string value;
        if (equals != std::string::npos)
            value = a.substr(equals + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            return UsageError(io, self, option + " needs a value");
        if (option == "--hue") {
            int h = 0;
            if (!ParseHue(value, h)) return UsageError(io, self, "the hue is a whole number from 0 to 360, not \"" + value + "\"");
            hue = h;
        } else {
            folder = value;
        }
    }
    if (positional.empty()) return UsageError(io, self, "give the pack");

    const auto index = OpenPack(positional[0], io);
    if (!index) return kFailed;

    // The entries to write: the named ones as the program finds them, or all
    // that the program can reach (a later duplicate name is shadowed).
    std::vector<std::uint16_t> chosen;
    int status = kDone;
    // Each name resolves to the entry the program would find. A missing name is reported and sets
    // status 1, but the others are still written.
    if (positional.size() > 1) {
        for (std::size_t i = 1; i < positional.size(); ++i) {
            const std::uint16_t n = skin::FindPackEntry(positional[i], *index);
            if (n == skin::kNoPackEntry) {
                io.err << "vantoro-pack: " << index->path << ": no entry named " << Quoted(positional[i]) << "\n";
                status = kFailed;
            } else {
                chosen.push_back(n);
            }
        }
    } else {
        for (std::size_t i = 0; i < index->entries.size(); ++i) {
            const std::string& name = index->entries[i].name;
            // An entry whose name the lookup sends to an earlier index is shadowed and skipped.
            // Comparing indexes rather than names also catches names that differ only in case.
            if (skin::FindPackEntry(name, *index) != i)
                io.err << "vantoro-pack: skipping entry " << i << " " << Quoted(name)
                       << ": an earlier entry has the same name, so the program never sees it\n";
            else
                chosen.push_back(static_cast<std::uint16_t>(i));
        }
    }

    std::error_code ec;
    // The folder is made only when at least one entry is to be written; an existing one is used as
    // it is.
    if (!chosen.empty() && !std::filesystem::is_directory(folder, ec) &&
        !std::filesystem::create_directories(folder, ec)) {
        io.err << "vantoro-pack: cannot make the folder " << folder << ": " << ec.message() << "\n";
        return kFailed;
    }
    for (const std::uint16_t n : chosen) {
        const std::string& name = index->entries[n].name;
        if (!IsPlainFileName(name)) {
            io.err << "vantoro-pack: entry " << Quoted(name) << " cannot be written: its name is not a plain file name\n";
            status = kFailed;
            continue;
        }
        std::string error;
        auto data = skin::ReadPackEntryData(n, *index, &error);
        if (!data) {
            io.err << "vantoro-pack: " << error << "\n";
            status = kFailed;
            continue;
        }
        // The hue applies only to BMP data. The picture is loaded as the program would show it at
        // that hue and written back as a 32-bit BMP, whatever its stored depth.
        if (hue && data->size() >= 2 && (*data)[0] == 'B' && (*data)[1] == 'M') {
            const gfx::Bitmap shown = skin::LoadTintedPackBitmap(name, *index, *hue, &error);
            if (shown.IsNull()) {
                io.err << "vantoro-pack: " << Quoted(name) << ": the program shows no picture for it (" << error << ")\n";
                status = kFailed;
                continue;
            }
            *data = skin::EncodeBmp32(shown);
        }
        const std::string target = (std::filesystem::path(folder) / name).string();
        if (!shell::WriteFileAtomically(target, data->data(), data->size())) {
            io.err << "vantoro-pack: cannot write " << target << "\n";
            status = kFailed;
            continue;
        }
        io.out << target << "\n";
    }
    // Status is 1 if any entry failed, even though the rest were written.
    return status;
}

int Add(const Command& self, const Args& args, Io& io)
{
    if (args.size() < 2) return UsageError(io, self, "give the pack and at least one file");
    const auto index = OpenPack(args[0], io);
    if (!index) return kFailed;
    // The pack is read before the new files, and the new files only if that worked; either failure
    // returns 1 before anything is written.
    auto files = ReadAllEntries(*index, io);
    auto added = files ? ReadInputs(Args(args.begin() + 1, args.end()), io) : std::nullopt;
    if (!added) return kFailed;
    for (skin::PackFile& f : *added) {
        // One clash refuses the whole call, so the pack is either rewritten with every new entry
        // or left alone.
        const std::uint16_t n = skin::FindPackEntry(f.name, *index);
        if (n != skin::kNoPackEntry) {
            io.err << "vantoro-pack: " << index->path << " already has an entry named " << Quoted(index->entries[n].name)
                   << "; use replace to change it\n";
            return kFailed;
        }
        files->push_back(std::move(f));
    }
    // New entries go after the existing ones, and the pack's own header is kept.
    return Write(index->path, *files, index->header, io) ? kDone : kFailed;
}

int Replace(const Command& self, const Args& args, Io& io)
{
    if (args.size() < 2) return UsageError(io, self, "give the pack and at least one file");
    const auto index = OpenPack(args[0], io);
    if (!index) return kFailed;
    auto files = ReadAllEntries(*index, io);
    auto replacements = files ? ReadInputs(Args(args.begin() + 1, args.end()), io) : std::nullopt;
    if (!replacements) return kFailed;
    for (skin::PackFile& f : *replacements) {
        // The entry the program finds by this name; its stored name stays.
        const std::uint16_t n = skin::FindPackEntry(f.name, *index);
        // A single unknown name refuses the whole call before anything is written.
        if (n == skin::kNoPackEntry) {
            io.err << "vantoro-pack: " << index->path << " has no entry named " << Quoted(f.name)
                   << "; use add to add it\n";
            return kFailed;
        }
        (*files)[n].data = std::move(f.data);
    }
    // Entries keep their order, names and header; only the data of the matched ones changes.
    return Write(index->path, *files, index->header, io) ? kDone : kFailed;
}

const std::vector<Command>& Commands()
{
    // The order here is the order of the help listing. The import-m3u wrapper drops the Command
    // and passes the two streams on.
    static const std::vector<Command> commands = {
        {"create", "PACK FILE...", "make a pack; entry name = file name, in the order given", Create},
        {"list", "PACK", "name, offset, length, picture size and depth", List},
        {"extract", "PACK [NAME...] [-o DIR] [--hue H]", "write one, several or all entries to DIR", Extract},
        {"add", "PACK FILE...", "append entries", Add},
        {"replace", "PACK FILE...", "replace the entries of the same name", Replace},
        {"import-m3u", "LIST.m3u|LIST.pls --pack PACK --site DIR [--radio]",
         "channel (or, with --radio, station) list and catalogue site from a playlist",
         [](const Command&, const Args& args, Io& io) { return ImportM3u(args, io.out, io.err); }},
    };
    return commands;
}

// "help" counts only as the first argument; inside a command only --help and -h are looked for.
bool IsHelp(const std::string& a) { return a == "--help" || a == "-h" || a == "help"; }

} // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Io io{out, err};
    // No arguments print the usage to the error stream with status 2, while asking for help prints
    // it to the output stream with status 0.
    if (args.empty()) {
        PrintUsage(err);
        return kUsage;
    }
    if (IsHelp(args[0])) {
        PrintUsage(out);
        return kDone;
    }
    for (const Command& c : Commands()) {
        if (args[0] != c.name) continue;
        const Args rest(args.begin() + 1, args.end());
        // Any --help or -h among a command's arguments prints that command's synopsis and summary
        // instead of running it, wherever it stands.
        for (const std::string& a : rest)
            if (a == "--help" || a == "-h") {
                out << "Usage: vantoro-pack " << c.name << " " << c.arguments << "\n  " << c.summary << "\n";
                return kDone;
            }
        return c.run(c, rest, io);
    }
    // The unknown name goes through Printable, like entry names from a pack.
    err << "vantoro-pack: unknown command \"" << Printable(args[0]) << "\"\n\n";
    PrintUsage(err);
    return kUsage;
}

} // namespace packtool
