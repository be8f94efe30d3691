/*
 * Records, in order, what one MediaPlayer reports through its state, buffering and frame handlers,
 * so tests can wait on and check the sequence. The handlers capture this, so the log must outlive
 * any call the player makes to them.
 */
#pragma once
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/media/MediaPlayer.h"

// Everything one player told its caller, in order.
struct EventLog {
    using PlayState = media::MediaPlayer::PlayState;

    void Attach(media::MediaPlayer& player)
    {
        player.SetPlayStateHandler([this](PlayState s) { states.push_back(s); });
        player.SetBufferingHandler([this](bool start) { buffering.push_back(start); });
        player.SetFrameHandler([this] { ++frames; });
    }

    bool Saw(PlayState s) const { return std::find(states.begin(), states.end(), s) != states.end(); }

    // Whether `expected` occur in this order, other states allowed between.
    bool SawInOrder(std::initializer_list<PlayState> expected) const
    {
        // Each expected state is searched from just after the previous match, so a repeated state
        // must actually occur again.
        auto it = states.begin();
        for (PlayState s : expected) {
            it = std::find(it, states.end(), s);
            if (it == states.end()) return false;
            ++it;
        }
        return true;
    }

    std::string Describe() const
    {
        std::string out = "states:";
        // States are printed as their integer values.
        for (PlayState s : states) out += " " + std::to_string(static_cast<int>(s));
        out += "; buffering:";
        for (bool b : buffering) out += b ? " start" : " end";
        return out;
    }

    void Clear()
    {
        states.clear();
        buffering.clear();
        frames = 0;
    }

    std::vector<PlayState> states;
    std::vector<bool> buffering;
    int frames = 0;
};
