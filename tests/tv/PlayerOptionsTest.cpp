// What the playback screen hands the player from the config: the audio
// output and the engine's extra options, from the file or the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell/Config.h"
#include "tv/PlaybackScreen.h"

TEST(PlayerOptions, AudioOutputAndEngineOptionsComeFromTheConfig)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Each case pairs a config text and an optional value for the environment variable with the
    // audio output and engine options the screen must produce; a null environment leaves the
    // variable unset.
    const struct {
        const char* what;
        const char* file;
        const char* environment; // VANTORO_MPV_AO, when set
        const char* audioOutput;
        // The expected pairs show the parsing rules: a bare word such as hwdec becomes hwdec=yes,
        // an entry with an empty name such as =1 is left out, and a= keeps an empty value.
        Pairs engineOptions;
    } cases[] = {
        {"nothing said", "", nullptr, "", {}},
        {"the file", "mpv_ao = null\nplayer_options = cache=no hwdec\n", nullptr, "null",
         {{"cache", "no"}, {"hwdec", "yes"}}},
        {"the environment over the file", "mpv_ao = pulse\n", "null", "null", {}},
        {"the environment alone", "", "alsa", "alsa", {}},
        {"a nameless option is dropped", "player_options = =1 a=\n", nullptr, "", {{"a", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Config for each case, so keys parsed for one case cannot carry into the next.
        shell::Config config;
        config.Parse(c.file);
        // The overwrite flag of 1 replaces any value already set, and the unsetenv right after the
        // call keeps one case's value from reaching later cases or other tests.
        if (c.environment) ::setenv("VANTORO_MPV_AO", c.environment, 1);
        const media::Player::Options options = tv::CPlaybackScreen::PlayerOptions(config);
        ::unsetenv("VANTORO_MPV_AO");
        EXPECT_EQ(options.audioOutput, c.audioOutput);
        EXPECT_EQ(options.engineOptions, c.engineOptions);
    }
}
