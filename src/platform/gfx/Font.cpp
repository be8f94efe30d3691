#include "platform/gfx/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTORO_GFX_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VANTORO_GFX_LEAK_CHECKED 1
#endif

#ifdef VANTORO_GFX_LEAK_CHECKED
// fontconfig 2.14 loses a few bytes while it parses its configuration files, once
// per process; that is its own and would fail every sanitizer run that draws text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace gfx {

namespace {

// FreeType faces and the library behind them are not safe to use from two
// threads at once, and the face caches below are shared: one lock guards all of
// it. It is never destroyed, so fonts released during exit still find it.
// Recursive, so that a face released while the caches are being worked on
// (its destructor takes the lock too) cannot dead-lock.
std::recursive_mutex& TextMutex()
{
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

// Lazily, once; the caller holds TextMutex.
bool TtfReady()
{
    static const bool ready = TTF_WasInit() > 0 || TTF_Init() == 0;
    return ready;
}

// Sizes beyond this make no sense on any screen and would only cost memory.
constexpr int kMaxPixelHeight = 1024;
// Wider lines are cut when rendered; the surface could not be made anyway.
constexpr int kMaxRenderWidth = 16384;
constexpr int kDefaultEmHeight = 13;

// The printable characters that Windows-1252 puts where Latin-1 has its C1
// controls; single-byte texts from the skin world are written in it.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Valid UTF-8 for the renderer: well-formed sequences pass, every other byte is
// read as a single-byte (Windows-1252 / Latin-1) character. Control characters
// have no glyph and are left out; a tab shows as a space.
std::string ToDisplayUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '\t')
                out += ' ';
            else if (c >= 0x20 && c != 0x7F)
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::size_t len = 0;
        char32_t cp = 0;
        char32_t least = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, least = 0x10000;
        }
        bool valid = len != 0 && i + len <= n;
        for (std::size_t k = 1; valid && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        valid = valid && cp >= least && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        if (valid) {
            if (cp >= 0xA0) out.append(text.substr(i, len)); // C1 controls have no glyph
            i += len;
            continue;
        }
        const char32_t single = c >= 0xA0 ? c : kWindows1252High[c - 0x80];
        if (single != 0) AppendUtf8(out, single);
        ++i;
    }
    return out;
}

struct FaceChoice {
    std::string file;
    int index = 0;
    bool bold = false;
    bool italic = false;
};

// Asks fontconfig for the best face; the caller holds TextMutex.
std::optional<FaceChoice> ChooseFace(std::string_view family, bool bold, bool italic)
{
    if (!FcInit()) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    const std::string familyName(family);
    if (!familyName.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName.c_str()));
    // When the family is missing, a sans face is the closest stand-in for the
    // interface fonts the skins were designed with.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;

    std::optional<FaceChoice> choice;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        choice.emplace();
        choice->file = reinterpret_cast<const char*>(file);
        int value = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &value) == FcResultMatch) choice->index = value;
        if (FcPatternGetInteger(match, FC_WEIGHT, 0, &value) == FcResultMatch)
            choice->bold = value >= FC_WEIGHT_DEMIBOLD;
        if (FcPatternGetInteger(match, FC_SLANT, 0, &value) == FcResultMatch)
            choice->italic = value != FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    return choice;
}

} // namespace

class Font::Face {
public:
    Face(TTF_Font* font, std::string path)
        : m_font(font), m_path(std::move(path)), m_lineHeight(TTF_FontHeight(font)), m_ascent(TTF_FontAscent(font))
    {
    }
    ~Face()
    {
        std::lock_guard lock(TextMutex());
        TTF_CloseFont(m_font);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    TTF_Font* Handle() const { return m_font; }
    const std::string& Path() const { return m_path; }
    int LineHeight() const { return m_lineHeight; }
    int Ascent() const { return m_ascent; }

private:
    TTF_Font* m_font;
    std::string m_path;
    int m_lineHeight;
    int m_ascent;
};

namespace {

using FaceKey = std::tuple<std::string, int, int, int>;             // file, index, point size, style
using RequestKey = std::tuple<std::string, int, bool, bool>;        // family, height, bold, italic
using FacePtr = std::shared_ptr<const Font::Face>;

// Both caches live for the whole process (faces are few: a handful of sizes).
std::map<FaceKey, FacePtr>& OpenFaces()
{
    static auto* faces = new std::map<FaceKey, FacePtr>;
    return *faces;
}
std::map<RequestKey, FacePtr>& Requests()
{
    static auto* requests = new std::map<RequestKey, FacePtr>;
    return *requests;
}

// The point size at 72 dpi is the em height in pixels. A positive height asks
// for the line height instead, so the size is scaled to fit it.
int PointSizeFor(TTF_Font* font, int height)
{
    if (height <= 0) return height == 0 ? kDefaultEmHeight : -height;
    const int probe = TTF_FontHeight(font);
    if (probe <= 0) return height;
    int size = std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * height / probe)));
    for (int tries = 0; tries < 8 && size > 1; ++tries) {
        if (TTF_SetFontSize(font, size) != 0 || TTF_FontHeight(font) <= height) break;
        --size;
    }
    return size;
}

// The caller holds TextMutex.
FacePtr OpenFace(std::string_view family, int height, bool bold, bool italic)
{
    if (!TtfReady()) return nullptr;
    height = std::clamp(height, -kMaxPixelHeight, kMaxPixelHeight);
    const RequestKey request{std::string(family), height, bold, italic};
    auto& requests = Requests();
    if (auto it = requests.find(request); it != requests.end()) return it->second;

    FacePtr face;
    if (const std::optional<FaceChoice> choice = ChooseFace(family, bold, italic)) {
        const int firstSize = height > 0 ? height : (height == 0 ? kDefaultEmHeight : -height);
        if (TTF_Font* font = TTF_OpenFontIndex(choice->file.c_str(), firstSize, choice->index)) {
            const int size = PointSizeFor(font, height);
            // Styles the chosen face lacks are drawn by the renderer instead.
            int style = TTF_STYLE_NORMAL;
            if (bold && !choice->bold) style |= TTF_STYLE_BOLD;
            if (italic && !choice->italic) style |= TTF_STYLE_ITALIC;
            const FaceKey key{choice->file, choice->index, size, style};
            auto& faces = OpenFaces();
            if (auto it = faces.find(key); it != faces.end()) {
                TTF_CloseFont(font);
                face = it->second;
            } else if (TTF_SetFontSize(font, size) == 0) {
                TTF_SetFontStyle(font, style);
                face = std::make_shared<const Font::Face>(font, choice->file);
                faces.emplace(key, face);
            } else {
                TTF_CloseFont(font);
            }
        }
    }
    // A failure is remembered too: asking fontconfig again would give the same.
    requests.emplace(request, face);
    return face;
}

} // namespace

std::vector<std::string_view> SplitTextLines(std::string_view text, unsigned format)
{
    if (format & kTextSingleLine) return {text};
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

Font::Font(std::string_view family, int height, bool bold, bool italic)
{
    std::lock_guard lock(TextMutex());
    m_face = OpenFace(family, height, bold, italic);
}

Font Font::DefaultGui() { return Font("sans-serif", -11); }

Font Font::Menu() { return Font("sans-serif", -12); }

std::string Font::FilePath() const { return m_face ? m_face->Path() : std::string(); }

int Font::LineHeight() const { return m_face ? m_face->LineHeight() : 0; }

int Font::Ascent() const { return m_face ? m_face->Ascent() : 0; }

Size Font::Measure(std::string_view text) const
{
    if (!m_face) return {};
    const std::string utf8 = ToDisplayUtf8(text);
    int width = 0;
    if (!utf8.empty()) {
        std::lock_guard lock(TextMutex());
        int height = 0;
        if (TTF_SizeUTF8(m_face->Handle(), utf8.c_str(), &width, &height) != 0) width = 0;
    }
    return {width, m_face->LineHeight()};
}

Rect Font::TextRect(std::string_view text, const Rect& r, unsigned format) const
{
    if (!m_face) return {r.left, r.top, r.left, r.top};
    const std::vector<std::string_view> lines = SplitTextLines(text, format);
    int width = 0;
    for (std::string_view line : lines) width = std::max(width, Measure(line).cx);
    return {r.left, r.top, r.left + width, r.top + static_cast<int>(lines.size()) * m_face->LineHeight()};
}

Bitmap Font::RenderLine(std::string_view text) const
{
    if (!m_face) return {};
    std::string utf8 = ToDisplayUtf8(text);
    if (utf8.empty()) return {};

    std::lock_guard lock(TextMutex());
    TTF_Font* font = m_face->Handle();
    int width = 0;
    int height = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &width, &height) != 0 || width <= 0) return {};
    if (width > kMaxRenderWidth) {
        int extent = 0;
        int count = 0;
        if (TTF_MeasureUTF8(font, utf8.c_str(), kMaxRenderWidth, &extent, &count) != 0) return {};
        // count is in characters; find where that many end in the bytes.
        std::size_t end = 0;
        for (int seen = 0; end < utf8.size(); ++end) {
            if ((static_cast<unsigned char>(utf8[end]) & 0xC0) != 0x80 && seen++ == count) break;
        }
        utf8.resize(end);
        if (utf8.empty()) return {};
    }

    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return {};
    SDL_Surface* surface = rendered;
    if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
        surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (!surface) return {};
    }
    Bitmap coverage(surface->w, surface->h);
    if (!coverage.IsNull() && SDL_LockSurface(surface) == 0) {
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch;
            std::memcpy(coverage.Row(y), row, static_cast<std::size_t>(surface->w) * 4);
        }
        SDL_UnlockSurface(surface);
    }
    SDL_FreeSurface(surface);
    return coverage;
}

} // namespace gfx
