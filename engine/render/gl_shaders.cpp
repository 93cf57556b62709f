/*
 * Holds the GLSL text of three programs and turns such a pair of sources into a linked GL program.
 * The accessors hand out function-local statics, so their references stay valid for the rest of
 * the run and need no GL context. BuildProgram does need a current one: it sends the vertex and
 * then the fragment source through Compile, which puts the dialect's header in front, and links
 * the two. A failure at any of these stages returns 0 and leaves a message that starts with the
 * program's name.
 */
#include "engine/render/gl_shaders.h"

#include <fmt/format.h>

namespace wh {

// GLSL wants #version ahead of any other code, so the bodies carry none and the header has to be
// the first string. ES fragment shaders have no default float precision, hence the extra lines
// there.
const char* ShaderHeader(ShaderDialect dialect) {
  return dialect == ShaderDialect::Es300 ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                         : "#version 330 core\n";
}

namespace {

// Returns a shader object the caller must delete, or 0 with the raw log in `error`. On success
// `error` is left as it was.
GLuint Compile(GLenum type, const char* body, ShaderDialect dialect, std::string& error) {
  GLuint shader = glCreateShader(type);
  const char* parts[2] = {ShaderHeader(dialect), body};
  // A null length array tells GL that both strings are null-terminated; it compiles them as one
  // joined text.
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // Longer logs are cut to 2047 characters plus the terminator.
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    error = log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// The instance's model matrix arrives as four vec4 columns in locations 3 to 6, because one
// attribute location holds at most a vec4. Changing a location here means changing the vertex
// array setup with it.
const ShaderSources& LitShader() {
  // In the fragment stage the dither keeps a pixel unless alpha * 16 is below its cell value plus
  // 0.5: at alpha 0.5 the cells 0 to 7 stay and 8 to 15 go, half the pixels. Point lights fade
  // with the square of the remaining range, so halfway out a quarter is left. The arrays hold
  // eight lights and the loop stops there whatever the count says. `u_fog` is start, end and an on
  // switch above 0.5.
  static const ShaderSources sources{"lit", R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_color;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
layout(location = 7) in vec4 a_tint;
uniform mat4 u_view_projection;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
void main() {
  mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
  vec4 world = model * vec4(a_position, 1.0);
  // The cofactor matrix carries normals through non-uniform scale without an inverse.
  mat3 m = mat3(model);
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  v_normal = cofactor * a_normal;
  v_world = world.xyz;
  v_color = vec4(a_color, 1.0) * a_tint;
  gl_Position = u_view_projection * world;
}
)",
                                     R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform int u_point_count;
uniform vec4 u_point_position_range[8];
uniform vec3 u_point_color[8];
uniform vec3 u_camera;
uniform vec3 u_fog;
uniform vec3 u_fog_color;
// A 4x4 ordered dither: a model faded to alpha a keeps about a of its pixels, so faded models need no
// sorting and no blending.
const float kDither[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0,
                                    13.0, 5.0);
void main() {
  if (v_color.a < 1.0) {
    ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
    if (v_color.a * 16.0 < kDither[cell.y * 4 + cell.x] + 0.5) discard;
  }
  vec3 n = normalize(v_normal);
  vec3 light = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5);
  light += u_sun_color * max(dot(n, -u_sun_direction), 0.0);
  for (int i = 0; i < 8; ++i) {
    if (i >= u_point_count) break;
    vec3 d = u_point_position_range[i].xyz - v_world;
    float dist = length(d);
    float falloff = clamp(1.0 - dist / u_point_position_range[i].w, 0.0, 1.0);
    light += u_point_color[i] * falloff * falloff * max(dot(n, d / max(dist, 1e-4)), 0.0);
  }
  vec3 color = v_color.rgb * light;
  if (u_fog.z > 0.5) {
    float f = clamp((length(v_world - u_camera) - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
    color = mix(color, u_fog_color, f);
  }
  o_color = vec4(color, 1.0);
}
)"};
  return sources;
}

// Needs no vertex buffer: gl_VertexID 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), a
// triangle that covers the whole viewport. Its depth is the far plane, so with depth testing on,
// the comparison must accept equality against a buffer cleared to 1.
const ShaderSources& SkyShader() {
  // Each pixel is unprojected to the far plane and the camera subtracted to get a view direction.
  // Below the horizon the ground colour is complete at h = -1/6. Stars come from hashing direction
  // cells, so they stay put as the camera turns, and they fade in up to h = 1/3. `u_disc_size` is
  // an angular radius in radians whose outer 15% is a soft edge; zero draws no disc.
  static const ShaderSources sources{"sky", R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)",
                                     R"(
in vec2 v_ndc;
layout(location = 0) out vec4 o_color;
uniform mat4 u_inverse_view_projection;
uniform vec3 u_camera;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_disc_direction;
uniform vec3 u_disc_color;
uniform float u_disc_size;
uniform float u_stars;
void main() {
  vec4 far_point = u_inverse_view_projection * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far_point.xyz / far_point.w - u_camera);
  float h = dir.y;
  vec3 color = h > 0.0 ? mix(u_horizon, u_zenith, pow(h, 0.6)) : mix(u_horizon, u_ground, clamp(-h * 6.0, 0.0, 1.0));
  if (u_stars > 0.0 && h > 0.0) {
    vec3 cell = floor(dir * 260.0);
    float r = fract(sin(dot(cell, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
    color += vec3(0.9) * step(0.996, r) * u_stars * min(h * 3.0, 1.0);
  }
  if (u_disc_size > 0.0) {
    float angle = acos(clamp(dot(dir, u_disc_direction), -1.0, 1.0));
    color = mix(color, u_disc_color, 1.0 - smoothstep(u_disc_size * 0.85, u_disc_size, angle));
  }
  o_color = vec4(color, 1.0);
}
)"};
  return sources;
}

const ShaderSources& SpriteShader() {
  static const ShaderSources sources{"sprite", R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_texture;
uniform mat4 u_matrix;
out vec2 v_uv;
out vec4 v_color;
out float v_texture;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_texture = a_texture;
  gl_Position = u_matrix * vec4(a_position, 1.0);
}
)",
                                     R"(
in vec2 v_uv;
in vec4 v_color;
in float v_texture;
layout(location = 0) out vec4 o_color;
uniform sampler2D u_sprites;
uniform sampler2D u_glyphs;
void main() {
  vec4 color = v_color;
  if (v_texture > 0.5) {
    color.a *= texture(u_glyphs, v_uv).r;
  } else {
    color *= texture(u_sprites, v_uv);
  }
  if (color.a < 0.004) discard;
  o_color = color;
}
)"};
  return sources;
}

// The caller owns the returned program and frees it with glDeleteProgram.
GLuint BuildProgram(const ShaderSources& sources, ShaderDialect dialect, std::string& error) {
  GLuint vertex = Compile(GL_VERTEX_SHADER, sources.vertex, dialect, error);
  if (!vertex) {
    // `error` already holds Compile's log; the formatted text is built from it before it is
    // overwritten.
    error = fmt::format("{} vertex shader: {}", sources.name, error);
    return 0;
  }
  GLuint fragment = Compile(GL_FRAGMENT_SHADER, sources.fragment, dialect, error);
  if (!fragment) {
    // No program holds the vertex shader yet, so this early exit has to delete it itself.
    glDeleteShader(vertex);
    error = fmt::format("{} fragment shader: {}", sources.name, error);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Deleting an attached shader only marks it; GL frees it together with the program, so both the
  // success and the failure path below are covered.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  // Stages that compile alone can still fail here, for instance when a fragment input has no
  // matching vertex output.
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof(log), nullptr, log);
    error = fmt::format("{} program: {}", sources.name, log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace wh
