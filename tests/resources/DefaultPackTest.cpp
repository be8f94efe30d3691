// Checks the default interface pack the build draws with skingen against the
// layout tables the windows read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pack/BmpFile.h"
#include "pack/HueTint.h"
#include "pack/InterfacePack.h"
#include "resources/CdPlayerLayout.h"
#include "resources/ClockDisplayLayout.h"
#include "resources/ControlPanelLayout.h"
#include "resources/RadioLayout.h"
#include "resources/GroupPicture.h"
#include "resources/Layouts.h"
#include "resources/SkinColours.h"

using namespace resources;

namespace {

class DefaultPack : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char* dir = std::getenv("VANTORO_TOOLS_DIR");
        ASSERT_NE(dir, nullptr) << "VANTORO_TOOLS_DIR must name the build's bin folder";
        std::string error;
        s_index = skin::ReadPackIndex(std::string(dir) + "/Interface/kwb.int", &error);
        ASSERT_TRUE(s_index.has_value()) << error;
    }
    static void TearDownTestSuite() { s_index.reset(); }

    void SetUp() override { ASSERT_TRUE(s_index.has_value()); }

    static const skin::PackIndex& Index() { return *s_index; }
    static gfx::Bitmap Picture(std::string_view name) { return skin::LoadPackBitmap(name, Index()); }

    static std::optional<skin::PackIndex> s_index;
};

std::optional<skin::PackIndex> DefaultPack::s_index;

gfx::Bitmap Crop(const gfx::Bitmap& b, const gfx::Rect& r)
{
    gfx::Bitmap out(r.Width(), r.Height());
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) out.SetPixel(x, y, b.GetPixel(r.left + x, r.top + y));
    return out;
}

std::vector<std::string> Lines(const std::string& text, bool* endsWithCrLf)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    *endsWithCrLf = start == text.size();
    return lines;
}

bool IsDecimal(const std::string& s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

struct ListEntry {
    std::string group, description, attribute, name;
};

// Reads a channel or station list strictly: a count line, then four clean
// lines per entry, every line ended by CR LF. Anything the program's lenient
// reader would quietly cut or lose is a failure here.
std::vector<ListEntry> ReadStrictList(const std::string& text)
{
    bool endsWithCrLf = false;
    const std::vector<std::string> lines = Lines(text, &endsWithCrLf);
    EXPECT_TRUE(endsWithCrLf) << "the last line has no CR LF, so it would read as empty";
    if (lines.empty() || !IsDecimal(lines[0])) {
        ADD_FAILURE() << "no count line";
        return {};
    }
    const std::size_t count = std::stoul(lines[0]);
    EXPECT_EQ(lines.size(), 1 + 4 * count) << "the count line does not match the entries";
    std::vector<ListEntry> entries;
    for (std::size_t i = 0; i < count && 1 + 4 * i + 3 < lines.size(); ++i) {
        const std::string* l = &lines[1 + 4 * i];
        for (int k = 0; k < 4; ++k) {
            const std::string& line = l[k];
            EXPECT_FALSE(line.empty()) << "entry " << i << " line " << k << " is empty and would end the list";
            // A "#" from the third character on cuts the line before the character ahead of it.
            EXPECT_EQ(line.find('#'), std::string::npos) << "entry " << i << ": " << line;
            if (!line.empty()) {
                EXPECT_TRUE(line.front() != ' ' && line.back() != ' ' && line.back() != '\t')
                    << "entry " << i << " has blanks at an end: '" << line << "'";
            }
        }
        EXPECT_TRUE(IsDecimal(l[2])) << "entry " << i << " attribute: " << l[2];
        entries.push_back({l[0], l[1], l[2], l[3]});
    }
    return entries;
}

// The groups (or countries) in order of first appearance that the program
// lists; a name found inside the text of those before it is not listed.
std::vector<std::string> ListedGroups(const std::vector<ListEntry>& entries, std::vector<std::string>* swallowed)
{
    std::vector<std::string> listed;
    std::string seen;
    for (const ListEntry& e : entries) {
        if (std::find(listed.begin(), listed.end(), e.group) != listed.end()) continue;
        if (seen.find(e.group) != std::string::npos) {
            swallowed->push_back(e.group);
            continue;
        }
        listed.push_back(e.group);
        seen += e.group;
    }
    return listed;
}

} // namespace

TEST_F(DefaultPack, HoldsEveryPictureOfTheTablesAsA32BitBmpOfTheTableSize)
{
    for (const PictureLayout& p : AllPictures()) {
        const std::uint16_t entry = skin::FindPackEntry(p.name, Index());
        ASSERT_NE(entry, skin::kNoPackEntry) << p.name << " is missing from the pack";
        const std::optional<std::vector<std::uint8_t>> data = skin::ReadPackEntryData(entry, Index());
        ASSERT_TRUE(data.has_value()) << p.name;
        std::string error;
        const std::optional<skin::BmpInfo> info = skin::ReadBmpInfo(data->data(), data->size(), &error);
        ASSERT_TRUE(info.has_value()) << p.name << ": " << error;
        EXPECT_EQ(info->bitCount, 32) << p.name;
        EXPECT_EQ(info->compression, skin::kBiRgb) << p.name;
        EXPECT_EQ(info->paletteCount, 0u) << p.name;
        EXPECT_EQ((gfx::Size{info->width, info->height}), p.size)
            << p.name << " is " << info->width << " x " << info->height << ", the tables say " << p.size.cx << " x "
            << p.size.cy;
    }
}

// A skin button paints nothing: what the user sees is the owner's background
// at the button's position. So the button's picture must be that very face.
TEST_F(DefaultPack, ShownButtonPicturesAreTheFacesInTheirOwnersBackground)
{
    int compared = 0;
    for (const WindowLayout* w : AllWindowLayouts()) {
        if (w->background.empty()) continue;
        const gfx::Bitmap background = Picture(w->background);
        ASSERT_FALSE(background.IsNull()) << w->background;
        for (const ControlLayout& c : w->controls) {
            if (c.picture.empty() || !c.IsShown() || c.rect.Intersect(background.Bounds()) != c.rect) continue;
            const gfx::Bitmap picture = Picture(c.picture);
            ASSERT_FALSE(picture.IsNull()) << c.picture;
            EXPECT_TRUE(picture == Crop(background, c.rect))
                << c.picture << " differs from " << w->background << " at (" << c.rect.left << ", " << c.rect.top << ")";
            ++compared;
        }
    }
    EXPECT_GE(compared, 30) << "the tables should give most windows shown buttons";
}

// Backgrounds are blitted keyed on the skin key colour, and tinting moves every
// colour that is not grey. A tinted picture holding the key, or a colour that
// some hue setting turns into the key, would get holes at some hues and not at others.
TEST_F(DefaultPack, NoTintedPictureMeetsTheKeyColourAtAnyHue)
{
    const skin::Rgb8 key{gfx::RedOf(kSkinKeyColour), gfx::GreenOf(kSkinKeyColour), gfx::BlueOf(kSkinKeyColour)};
    std::map<gfx::Colour, std::string> colours; // every distinct colour, with a picture it is in
    for (const PictureLayout& p : AllPictures()) {
        if (p.loading != Loading::Tinted) continue;
        const gfx::Bitmap b = Picture(p.name);
        ASSERT_FALSE(b.IsNull()) << p.name;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) colours.emplace(b.GetPixel(x, y), p.name);
    }
    int checked = 0;
    for (const auto& [colour, picture] : colours) {
        const auto r = static_cast<std::uint8_t>(gfx::RedOf(colour));
        const auto g = static_cast<std::uint8_t>(gfx::GreenOf(colour));
        const auto b = static_cast<std::uint8_t>(gfx::BlueOf(colour));
        ASSERT_FALSE(colour == kSkinKeyColour) << picture << " holds the key colour";
        if (r == g && g == b) continue; // grey never moves
        for (int hue = 0; hue < 360; ++hue)
            ASSERT_FALSE(skin::RotateHue(r, g, b, hue) == key)
                << picture << ": colour " << int(r) << "," << int(g) << "," << int(b) << " becomes the key at hue "
                << hue;
        ++checked;
    }
    EXPECT_GT(checked, 100) << "the skin should carry colour (accent, display) for the hue to act on";
}

// The windows sample a few background pixels as colours for other things: the
// panel colour fills every other bar of the TV status strip and ends the
// message box's gradient; the radio's and the CD player's skin colour ends
// every tooltip's gradient behind black text. Those spots must carry the accent, or the
// bars vanish into the strip and tooltips turn dark.
TEST_F(DefaultPack, SampledSkinColoursAreTheAccent)
{
    const struct {
        std::string_view background;
        gfx::Point pixel;
    } samples[] = {
        {controlpanel::kLayout.background, controlpanel::kPanelColourPixel},
        {radio::kLayout.background, radio::kSkinColourPixel},
        {cdplayer::kLayout.background, cdplayer::kSkinColourPixel},
    };
    for (const auto& s : samples) {
        const gfx::Bitmap b = Picture(s.background);
        EXPECT_EQ(b.GetPixel(s.pixel.x, s.pixel.y), kAccentColour)
            << s.background << " at (" << s.pixel.x << ", " << s.pixel.y << ")";
    }
}

// Glyph g of a strip is the cell at x = g * cell width; the display keys on
// the key colour, so each cell needs key all round its glyph (or ink would
// show from the neighbouring cell), and no two glyphs may look alike.
TEST_F(DefaultPack, GlyphStripCellsAreKeyedAndDistinct)
{
    using namespace clockdisplay;
    const struct {
        std::string_view name;
        gfx::Size cell;
        int glyphs;
        int inked; // glyphs from the first that must carry ink; the rest may be blank
    } strips[] = {
        {kSmallDigitsPicture, kGlyphSize, kDigitGlyphs, kDigitGlyphs},
        {kBigDigitsPicture, kBigGlyphSize, kDigitGlyphs, kDigitGlyphs},
        {kAlphabetPicture, kLetterSize, kLetterGlyphs, 26},
    };
    for (const auto& s : strips) {
        const gfx::Bitmap strip = Picture(s.name);
        ASSERT_EQ(strip.Width(), s.cell.cx * s.glyphs) << s.name;
        std::set<std::vector<bool>> shapes;
        for (int g = 0; g < s.glyphs; ++g) {
            std::vector<bool> ink;
            int inked = 0, edgeInk = 0;
            for (int y = 0; y < s.cell.cy; ++y)
                for (int x = 0; x < s.cell.cx; ++x) {
                    const bool isKey = strip.GetPixel(g * s.cell.cx + x, y) == kClockKeyColour;
                    const bool edge = x == 0 || y == 0 || x == s.cell.cx - 1 || y == s.cell.cy - 1;
                    edgeInk += edge && !isKey ? 1 : 0;
                    ink.push_back(!isKey);
                    inked += isKey ? 0 : 1;
                }
            EXPECT_EQ(edgeInk, 0) << s.name << " glyph " << g << " touches its cell edge";
            if (g < s.inked) {
                EXPECT_GT(inked, s.cell.cx * s.cell.cy / 12) << s.name << " glyph " << g << " is (nearly) empty";
                EXPECT_TRUE(shapes.insert(ink).second) << s.name << " glyph " << g << " looks like another one";
            }
        }
    }
}

TEST_F(DefaultPack, TvChannelListIsCleanAndEveryListedGroupHasItsPicture)
{
    const std::vector<ListEntry> channels = ReadStrictList(skin::ReadPackText("channels.tv", Index()));
    ASSERT_FALSE(channels.empty());
    std::set<std::string> names;
    for (const ListEntry& c : channels) EXPECT_TRUE(names.insert(c.name).second) << "two channels named " << c.name;

    std::vector<std::string> swallowed;
    const std::vector<std::string> groups = ListedGroups(channels, &swallowed);
    EXPECT_TRUE(swallowed.empty()) << "group '" << swallowed.front() << "' hides inside an earlier group's name";
    for (const std::string& group : groups) {
        const gfx::Bitmap picture = Picture(GroupPictureName(group));
        ASSERT_FALSE(picture.IsNull()) << "no picture for group " << group;
        EXPECT_EQ(picture.Dimensions(), kGroupPictureSize) << group;
    }
}

TEST_F(DefaultPack, RadioStationListIsCleanAndEveryCountryGetsKeys)
{
    const std::vector<ListEntry> stations = ReadStrictList(skin::ReadPackText("channels.rd", Index()));
    ASSERT_FALSE(stations.empty());
    std::set<std::string> names;
    for (const ListEntry& s : stations) EXPECT_TRUE(names.insert(s.name).second) << "two stations named " << s.name;
    // A country inside an earlier country's name would leave its stations without keys.
    std::vector<std::string> swallowed;
    ListedGroups(stations, &swallowed);
    EXPECT_TRUE(swallowed.empty()) << "country '" << swallowed.front() << "' hides inside an earlier country's name";
}
