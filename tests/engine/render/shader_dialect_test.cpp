// Every program of the renderer compiles as OpenGL ES 3.00 (the phones' dialect) and as desktop GLSL 3.30,
// checked with glslang's reference validator (Debian's glslang-tools, which scripts/setup installs), so
// that a shader using something outside the shared subset fails here, not on a device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/gl_shaders.h"

namespace wh {
namespace {

// The validator's verdict and messages on `source` as a shader of `stage` ("vert" or "frag").
std::pair<bool, std::string> Validate(const std::string& source, const char* stage) {
  const auto file =
      std::filesystem::temp_directory_path() / ("wh_shader_" + std::to_string(::getpid()) + "." + stage);
  std::ofstream(file) << source;
  const std::string command = "glslangValidator -S " + std::string(stage) + " " + file.string() + " 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {false, "cannot run glslangValidator"};
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = pclose(pipe);
  std::filesystem::remove(file);
  return {status == 0, output};
}

TEST(ShaderDialectTest, EveryProgramCompilesAsGlslEs300AndAsDesktopGlsl330) {
  ASSERT_EQ(std::system("command -v glslangValidator >/dev/null 2>&1"), 0)
      << "glslangValidator is missing: run scripts/setup (Debian's glslang-tools)";
  for (const ShaderSources* shader : AllShaders()) {
    for (ShaderDialect dialect : {ShaderDialect::Es300, ShaderDialect::Desktop330}) {
      const char* name = dialect == ShaderDialect::Es300 ? "ES 3.00" : "GLSL 3.30";
      for (const auto& [stage, body] :
           {std::pair{"vert", shader->vertex}, std::pair{"frag", shader->fragment}}) {
        const auto [ok, messages] = Validate(std::string(ShaderHeader(dialect)) + body, stage);
        EXPECT_TRUE(ok) << shader->name << " " << stage << " as " << name << ":\n" << messages;
      }
    }
  }
}

TEST(ShaderDialectTest, TheValidatorRefusesWhatEsDoesNotHave) {
  // A desktop-only built-in: the check above would catch a shader that used it.
  const auto [ok, messages] = Validate(
      std::string(ShaderHeader(ShaderDialect::Es300)) + "out vec4 c; void main() { c = ftransform(); }",
      "vert");
  EXPECT_FALSE(ok) << messages;
}

}  // namespace
}  // namespace wh
