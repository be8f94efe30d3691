// The player's address check, fed what a hostile catalogue server could send.
// Refusing is always safe; what it lets through must be safe to open. For a
// generated source ("av://lavfi:<graph>") that means a bounded picture: the
// graph is built and configured here by the same filter library the engine
// uses (no frame is made), and no link of it may carry a picture larger than
// the check allows.
#include <algorithm>
#include <string>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavutil/log.h>
}

#include "FuzzSupport.h"
#include "platform/base/Ascii.h"
#include "platform/media/StreamUrlPolicy.h"

namespace {

// What the address check promises for a generated picture.
constexpr long long kMaxSide = 4096;
constexpr long long kMaxArea = 3840LL * 2160LL;

struct GraphPictures {
    bool configured = false;
    long long widest = 0, tallest = 0, largestArea = 0;
};

// Builds the graph as the engine's lavfi input does: every open output goes to
// a sink, and a graph with an open input is refused.
GraphPictures Configure(const std::string& description)
{
    GraphPictures result;
    AVFilterGraph* graph = avfilter_graph_alloc();
    if (!graph) fuzz::Fail("no memory for a filter graph");
    graph->nb_threads = 1;
    AVFilterInOut* inputs = nullptr;
    AVFilterInOut* outputs = nullptr;
    bool linked = avfilter_graph_parse_ptr(graph, description.c_str(), &inputs, &outputs, nullptr) >= 0 && !inputs;
    int sinkNumber = 0;
    for (AVFilterInOut* out = outputs; linked && out; out = out->next) {
        const AVMediaType type = avfilter_pad_get_type(out->filter_ctx->output_pads, out->pad_idx);
        const char* kind = type == AVMEDIA_TYPE_VIDEO   ? "buffersink"
                           : type == AVMEDIA_TYPE_AUDIO ? "abuffersink"
                                                        : nullptr;
        AVFilterContext* sink = nullptr;
        const std::string name = "sink" + std::to_string(sinkNumber++);
        linked = kind &&
                 avfilter_graph_create_filter(&sink, avfilter_get_by_name(kind), name.c_str(), nullptr, nullptr,
                                              graph) >= 0 &&
                 avfilter_link(out->filter_ctx, static_cast<unsigned>(out->pad_idx), sink, 0) >= 0;
    }
    if (linked && avfilter_graph_config(graph, nullptr) >= 0) {
        result.configured = true;
        for (unsigned f = 0; f < graph->nb_filters; ++f) {
            const AVFilterContext* filter = graph->filters[f];
            for (unsigned o = 0; o < filter->nb_outputs; ++o) {
                const AVFilterLink* link = filter->outputs[o];
                if (!link || link->type != AVMEDIA_TYPE_VIDEO) continue;
                result.widest = std::max<long long>(result.widest, link->w);
                result.tallest = std::max<long long>(result.tallest, link->h);
                result.largestArea = std::max(result.largestArea, static_cast<long long>(link->w) * link->h);
            }
        }
    }
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    avfilter_graph_free(&graph);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    const std::string url(reinterpret_cast<const char*>(data), size);
    if (!media::StreamUrlPolicy::Refusal(url).empty()) return 0;

    // "av:" and "avdevice:" in any case, then "//lavfi:" and the graph.
    const std::size_t colon = url.find(':');
    const std::string scheme = base::AsciiLowered(std::string_view(url).substr(0, colon));
    if ((scheme != "av" && scheme != "avdevice") || url.compare(colon + 1, 8, "//lavfi:") != 0) return 0;
    const std::string graph = url.substr(colon + 1 + 8);
    const GraphPictures pictures = Configure(graph);
    if (pictures.configured &&
        (pictures.widest > kMaxSide || pictures.tallest > kMaxSide || pictures.largestArea > kMaxArea))
        fuzz::Fail("an accepted graph makes pictures up to %lld x %lld (area up to %lld)", pictures.widest,
                   pictures.tallest, pictures.largestArea);
    return 0;
}
