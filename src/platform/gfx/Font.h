#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Geometry.h"

namespace gfx {

// Text layout flags, with the values and meaning of the classic DrawText flags.
// Horizontal: left (0), centre or right. Vertical: top (0), centre or bottom;
// unlike the classic call, vertical alignment also works for several lines.
constexpr unsigned kTextLeft = 0x0000;
constexpr unsigned kTextCenter = 0x0001;
constexpr unsigned kTextRight = 0x0002;
constexpr unsigned kTextTop = 0x0000;
constexpr unsigned kTextVCenter = 0x0004;
constexpr unsigned kTextBottom = 0x0008;
constexpr unsigned kTextSingleLine = 0x0020;
constexpr unsigned kTextNoClip = 0x0100;

// The lines a text is drawn in: the whole text with kTextSingleLine, otherwise
// the pieces between line breaks ("\r\n", "\n" or a lone "\r").
std::vector<std::string_view> SplitTextLines(std::string_view text, unsigned format);

// A typeface at one size, chosen through fontconfig: the family asked for when
// it is installed, otherwise the closest face fontconfig offers (a sans face for
// "Verdana" and the like). Copies are cheap and share the opened face; faces are
// opened once per process and kept. Texts are UTF-8; bytes that do not form
// valid UTF-8 are taken as Latin-1, so single-byte texts show as they are.
// A Font that found no face at all (IsNull) measures zero and draws nothing.
// All calls may be made from any thread.
class Font {
public:
    Font() = default;
    // height follows the LOGFONT convention: positive is the cell height (the
    // line height: ascent plus descent), negative is the character (em) height,
    // 0 is the default of 13 pixels per em.
    Font(std::string_view family, int height, bool bold = false, bool italic = false);

    // Stand-ins for the stock dialog font and the system menu font.
    static Font DefaultGui();
    static Font Menu();

    bool IsNull() const { return m_face == nullptr; }

    // The file the face came from (empty for a null font), for diagnostics.
    std::string FilePath() const;
    // Distance from one line to the next, and from a line's top to its baseline.
    int LineHeight() const;
    int Ascent() const;

    // Width and height of one line; line feeds do not break it. An empty text is
    // zero wide and one line high.
    Size Measure(std::string_view text) const;

    // The rectangle the text needs when drawn into r with the same format (the
    // DT_CALCRECT question): left and top stay, right and bottom move to fit.
    // Without kTextSingleLine the text is split at line feeds.
    Rect TextRect(std::string_view text, const Rect& r, unsigned format) const;

    // One line rendered as coverage: a bitmap of white pixels whose alpha is the
    // glyph coverage, LineHeight() high. Null for an empty text or a null font.
    Bitmap RenderLine(std::string_view text) const;

    class Face;

private:
    std::shared_ptr<const Face> m_face;
};

} // namespace gfx
