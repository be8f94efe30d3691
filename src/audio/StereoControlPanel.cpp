/*
 * Builds the audio side's control page. Its buttons call registry hooks, open site pages or slide
 * both areas back to the TV side, and its colour slider is bound to the pending hue setting. While
 * it exists, the panel is entered in the registry, so other code can reach it. On destruction it
 * clears that entry only if the entry still points to this panel.
 */
#include "audio/StereoControlPanel.h"

#include "platform/shell/Config.h"
#include "platform/shell/OpenUrl.h"
#include "resources/StereoLayout.h"
#include "skin/PendingSetting.h"
#include "skin/Registry.h"
#include "tv/SiteAddress.h"
#include "tv/WideScreen.h"

namespace audio {

namespace layout = resources::stereocontrolpanel;

CStereoControlPanel::CStereoControlPanel(skin::Registry& registry, const shell::Config& config,
                                         skin::PendingSetting& hue)
    : CSkinnedPanel(registry, layout::kLayout), m_config(config), m_hue(hue)
{
}

CStereoControlPanel::~CStereoControlPanel()
{
    Destroy();
    if (m_registry.stereoControlPanel == this) m_registry.stereoControlPanel = nullptr;
}

void CStereoControlPanel::OnCreate()
{
    CSkinnedPanel::OnCreate();
    m_registry.stereoControlPanel = this;
    skin::Registry& r = m_registry;
    CreateButtons({
        {layout::kClose, [&r] { skin::Registry::Call(r.hooks.exitWithConfirmation); }},
        {layout::kHelp, [this] { OpenSitePage("kwb5/help.php?source=stereocontrolhelp"); }},
        {layout::kWebSite, [this] { OpenSitePage("kwb5/website.php?source=stereocontrolhelp"); }},
        {layout::kTv, [this] { GoToTv(); }},
        {layout::kMinimise, [&r] { skin::Registry::Call(r.hooks.minimiseOrRestore); }},
    });

    skin::CCoolSlider& colour = CreateSlider(layout::kColourSlider, {.minimum = 0, .maximum = 360});
    // Starts at the hue already applied, as the registry holds it.
    colour.SetPos(m_registry.hue);
    skin::Bind(colour, m_hue);
}

skin::CCoolSlider& CStereoControlPanel::ColourSlider() { return *Slider(layout::kColourSlider); }

void CStereoControlPanel::OnReskin() { ColourSlider().SetPos(m_registry.hue); }

bool CStereoControlPanel::GoToTv()
{
    // -1 is the status at rest; while the areas scroll, the button does nothing and returns false.
    if (m_registry.scrollStatus != -1) return false;
    tv::CWideScreen* video = m_registry.videoScroller;
    tv::CWideScreen* controls = m_registry.controlScroller;
    if (!video || !controls) return false;
    // The two scrollers move in opposite directions together, and the audio-side flag is cleared
    // only when both exist.
    video->MoveDown();
    controls->MoveUP();
    m_registry.audioSide = false;
    return true;
}

void CStereoControlPanel::OpenSitePage(std::string_view page) const
{
    // The page path is appended to the configured site base and opened with the browser named in
    // the configuration.
    shell::OpenUrl(tv::SitePageUrl(tv::ConfiguredSiteBase(m_config), page), m_config.Get(shell::kBrowserKey));
}

// Moving over the panel's own background releases any button still drawn pushed.
void CStereoControlPanel::OnMouseMove(gfx::Point) { UnpushButtons(); }

// Any click on the panel's background clears the registry's escape flag.
void CStereoControlPanel::OnLButtonDown(gfx::Point) { m_registry.escapePass = false; }

} // namespace audio
