#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gfx/Bitmap.h"
#include "skin/TreeView.h"

namespace skin {
class Registry;
}

namespace tv {

class Catalogue;
class CatalogueLookup;

// The tree in which the user picks a channel: a root "TV Channels" with the
// channels of one group under it. Only a mouse click plays: the player is
// closed, the clicked channel's stream is looked up in the catalogue and,
// when its answer comes, handed to the player, and its name is kept in
// "tv.dat". A newer channel asked for meanwhile (here or by a preset) wins.
// A selection moved with the keys plays nothing. Resting on a channel shows
// its description.
//
// The control panel makes one, hidden, at (36, 48) to (262, 133):
//     m_tree.Create(desktop, {.parent = this, .rect = {36, 48, 262, 133}, .id = 10322, .visible = false});
//     m_tree.AddImages();
//     m_tree.SetTvPlayer({.closeMedia = ..., .startChannel = ...});
//     m_tree.FillChannelTree(0);
class CMediaView : public skin::TreeView {
public:
    static constexpr const char* kTvRootText = "TV Channels";

    // What the tree needs of the TV player.
    struct TvPlayer {
        // Closes the media the player has now.
        std::function<void()> closeMedia;
        // Starts a channel whose stream address came (the channel start that
        // follows the download: status strip, player URL, connecting flag).
        std::function<void(const std::string& name, const std::string& address)> startChannel;
    };
    // The description of the radio station named exactly so, if there is one.
    using RadioDescription = std::function<std::optional<std::string>(std::string_view name)>;

    // The lookup is the TV side's one, shared with the presets and the menu.
    CMediaView(skin::Registry& registry, Catalogue& catalogue, CatalogueLookup& lookup);
    ~CMediaView() override;

    void SetTvPlayer(TvPlayer player) { m_player = std::move(player); }
    // Info tips look among the radio stations first, once there are any.
    void SetRadioDescriptions(RadioDescription lookup) { m_radioDescription = std::move(lookup); }

    // The image list: a small TV (image 0) and the same set switched on (image 1).
    void AddImages();
    static gfx::Bitmap TvGlyph(bool selected);

    // Rebuilds the tree for one group of the group list: the root, then every
    // channel of that group in table order. Returns the number of channels;
    // a group index outside the list gives the root alone and 0.
    int FillChannelTree(int groupIndex);
    // The same for a group given by its name (exact, case-sensitive).
    int FillChannelTree(std::string_view groupName);

    // The name of the channel last acted on.
    const std::string& SelectedName() const { return m_selectedName; }
    bool ClickPending() const { return m_clickPending; }
    ItemId Root() const { return m_root; }

protected:
    void OnClick(ItemId item) override;
    void OnSelChanged(ItemId previous, ItemId now, Cause cause) override;
    std::string GetInfoTip(ItemId item) const override;
    void OnLButtonUp(gfx::Point p) override;

private:
    void PlaySelected();

    Catalogue& m_catalogue;
    CatalogueLookup& m_lookup;
    TvPlayer m_player;
    RadioDescription m_radioDescription;
    ItemId m_root = kNoItem;
    bool m_clickPending = false;
    std::string m_selectedName;
};

} // namespace tv
