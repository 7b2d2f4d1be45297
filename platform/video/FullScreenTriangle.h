#pragma once

namespace qvl::video {

// The vertex shader of every pass: one triangle that covers the viewport; the fragment shaders
// work from gl_FragCoord.
inline constexpr const char* kFullScreenTriangle = R"(#version 330 core
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

}  // namespace qvl::video
