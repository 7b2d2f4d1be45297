#pragma once

namespace dsp {

// What a window's question to the playing picture got: an answer, none (nothing plays, no
// video, or a renderer without the adjustment), or an engine busy with something else that may
// be asked again.
enum class EngineAnswer { kAnswered, kNone, kBusy };

}  // namespace dsp
