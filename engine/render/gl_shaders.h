// The renderer's GLSL programs. Sources are written once in the subset shared by desktop GL 3.3 core and
// OpenGL ES 3.0; only the version line differs, so a later mobile port can reuse them unchanged.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <string>

namespace wh {

enum class ShaderDialect { Desktop330, Es300 };

struct ShaderSources {
  const char* name;
  const char* vertex;
  const char* fragment;
};

// Lit meshes drawn instanced: one directional light, point lights, hemisphere ambient, fog.
const ShaderSources& LitShader();
// The sky gradient with a sun or moon disc and stars, drawn as one full-screen triangle.
const ShaderSources& SkyShader();
// Sprites and glyphs, both in the world and on screen.
const ShaderSources& SpriteShader();

// The version and precision lines put before every source of `dialect`.
const char* ShaderHeader(ShaderDialect dialect);
// Every program of the renderer, for tools and tests that check the sources.
inline std::array<const ShaderSources*, 3> AllShaders() {
  return {&LitShader(), &SkyShader(), &SpriteShader()};
}

// Compiles and links; on failure returns 0 and puts the compiler's log in `error`.
GLuint BuildProgram(const ShaderSources& sources, ShaderDialect dialect, std::string& error);

}  // namespace wh
