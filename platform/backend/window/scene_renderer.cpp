/*
 * Draws the active scene with OpenGL as the top camera sees it: stars, then opaque meshes, then
 * see-through ones far to near, then particles. The constructor compiles the shaders and uploads
 * the meshes, stars and generated textures; the vertex buffer for particles is refilled for each
 * emitter. When a night-vision effect is found, the world goes into an offscreen target first and
 * a full-screen pass tints it into the window. The Use...State methods hold the OpenGL state of
 * each kind of draw, so that WarmUp and the real drawing go through the same states. An OpenGL
 * context must be current for construction, drawing and destruction.
 */
#include "platform/backend/window/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend/window/mesh_library.h"
#include "platform/packages/night_vision.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/scene/world.h"

namespace {
// Must equal the size of the light arrays in kMeshFragment, which are written there as plain 8.
constexpr int kMaxLights = 8;

// Shared by meshes and particles. The attribute locations 0 to 3 must match those set up in the
// constructor. Position and normal are also passed on untransformed, because textures laid over
// the object and the edge fade work in the object's own coordinates.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 vertexColor;  // particles; meshes leave it white
layout(location = 3) in vec2 spriteCorner;  // particles: 0..1 across the billboard
uniform mat4 model;
uniform mat4 viewProjection;
uniform mat3 normalMatrix;
out vec3 worldPosition;
out vec3 worldNormal;
out vec3 localPosition;
out vec3 localNormal;
out vec4 tint;
out vec2 corner;
void main() {
  vec4 world = model * vec4(position, 1.0);
  worldPosition = world.xyz;
  worldNormal = normalMatrix * normal;
  localPosition = position;
  localNormal = normal;
  tint = vertexColor;
  corner = spriteCorner;
  gl_Position = viewProjection * world;
}
)";

// A texture is projected along the axis the normal points along most, so meshes need no texture
// coordinates. A point or spot light falls off as (1 - distance / range) squared: a quarter is
// left at half the range, nothing at the full range. A spot's rim is soft: with a half angle of 30
// degrees (cosine 0.866) full strength is reached at cosine 0.906, about 25 degrees. Point and
// spot lights give at least 0.25 of their strength whichever way the face looks. Fog keeps exp(-d
// * d) of the colour, where d is distance times density: about 37% at d = 1.
const char* kMeshFragment = R"(#version 330 core
in vec3 worldPosition;
in vec3 worldNormal;
in vec3 localPosition;
in vec3 localNormal;
in vec4 tint;
in vec2 corner;
uniform vec4 color;
uniform vec3 ambient;
uniform vec3 cameraPosition;
uniform int lightCount;
uniform int lightType[8];       // 0 directional, 1 point, 2 spot
uniform vec3 lightPosition[8];
uniform vec3 lightDirection[8]; // where the light points
uniform vec3 lightColor[8];     // colour times intensity
uniform float lightRange[8];
uniform float lightCosHalfAngle[8];
uniform bool fog;
uniform vec3 fogColor;
uniform float fogDensity;
uniform int textureMode;        // 0 none, 1 laid over the object, 2 laid over the world
uniform sampler2D albedo;
uniform vec2 uvScale;
uniform vec2 uvOffset;
uniform float edgeFade;         // the outer part of an object's half-width it fades out over
uniform bool sprite;            // a particle: a soft round spot
uniform float emissive;         // 1: gives its own light (flames), 0: lit by the scene
out vec4 fragment;
void main() {
  vec3 n = normalize(worldNormal);
  vec4 base = color * tint;
  if (textureMode != 0) {
    vec3 p = textureMode == 1 ? localPosition + 0.5 : worldPosition;
    vec3 a = abs(textureMode == 1 ? localNormal : n);
    vec2 uv = (a.y >= a.x && a.y >= a.z) ? p.xz : (a.x >= a.z ? p.zy : p.xy);
    vec4 texel = texture(albedo, uv * uvScale + uvOffset);
    base.rgb *= texel.rgb * 2.0;
    base.a *= texel.a;
  }
  if (edgeFade > 0.0) {
    // In the object's own coordinates, so the fade stays put while the texture scrolls.
    vec2 fromCentre = abs(localPosition.xz) * 2.0;
    vec2 kept = 1.0 - smoothstep(vec2(1.0 - edgeFade), vec2(1.0), fromCentre);
    base.a *= kept.x * kept.y;
  }
  if (sprite) base.a *= smoothstep(1.0, 0.15, length(corner * 2.0 - 1.0));
  vec3 lit = ambient;
  for (int i = 0; i < lightCount; ++i) {
    if (lightType[i] == 0) {
      lit += lightColor[i] * max(dot(n, -lightDirection[i]), 0.0);
      continue;
    }
    vec3 toLight = lightPosition[i] - worldPosition;
    float distance = length(toLight);
    vec3 l = toLight / max(distance, 1e-4);
    float falloff = clamp(1.0 - distance / lightRange[i], 0.0, 1.0);
    falloff *= falloff;
    if (lightType[i] == 2) {
      float cosAngle = dot(-l, lightDirection[i]);
      falloff *= smoothstep(lightCosHalfAngle[i], mix(lightCosHalfAngle[i], 1.0, 0.3), cosAngle);
    }
    // Half-Lambert so a beam still shows on faces turned slightly away.
    lit += lightColor[i] * falloff * (0.25 + 0.75 * max(dot(n, l), 0.0));
  }
  vec3 shaded = mix(base.rgb * lit, base.rgb, emissive);
  float alpha = base.a;
  if (fog) {
    float d = length(cameraPosition - worldPosition) * fogDensity;
    float seen = clamp(exp(-d * d), 0.0, 1.0);
    shaded = mix(fogColor, shaded, seen);
    // A flame far off in the fog is dimmed, not painted the fog's colour.
    if (emissive > 0.5) alpha *= seen;
  }
  fragment = vec4(shaded, alpha);
}
)";

// Taking w for z as well puts each star at depth 1, the far plane, so the clip planes' distances
// do not cut it off. The matrix has no translation, so walking does not bring a star nearer.
const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec3 direction;
uniform mat4 rotationProjection;
out float height;
void main() {
  height = direction.y;
  gl_Position = (rotationProjection * vec4(direction, 1.0)).xyww;
  gl_PointSize = 2.0;
}
)";

// `height` is the upward part of a unit direction, so stars lower than about 3 degrees above the
// horizon, and those below it, are dropped.
const char* kSkyFragment = R"(#version 330 core
in float height;
uniform vec3 starColor;
out vec4 fragment;
void main() {
  if (height < 0.05) discard;
  fragment = vec4(starColor, 1.0);
}
)";

// A triangle that covers the screen, from the vertex index alone.
const char* kPostVertex = R"(#version 330 core
out vec2 uv;
void main() {
  vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  uv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The same mix as NightVisionEffect::Apply, per pixel.
const char* kPostFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D picture;
uniform float strength;
uniform float brightness;
uniform vec3 tint;
out vec4 fragment;
void main() {
  vec3 source = texture(picture, uv).rgb;
  float luminance = dot(source, vec3(0.3, 0.59, 0.11));
  float lifted = min(1.0, luminance * brightness);
  // A faint scan-line texture, as such scopes show.
  float lines = 0.92 + 0.08 * sin(gl_FragCoord.y * 3.1416);
  fragment = vec4(mix(source, lifted * tint * lines, strength), 1.0);
}
)";

// Needs a current context. Throws with the driver's message, cut to what fits the buffer, when the
// source does not compile.
GLuint Compile(GLenum stage, const char* source) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader does not compile: ") + log);
  }
  return shader;
}

GLuint Link(const char* vertex, const char* fragment) {
  GLuint program = glCreateProgram();
  GLuint v = Compile(GL_VERTEX_SHADER, vertex);
  GLuint f = Compile(GL_FRAGMENT_SHADER, fragment);
  glAttachShader(program, v);
  glAttachShader(program, f);
  glLinkProgram(program);
  // A deleted shader lives on while it is attached to a program, so this only hands its lifetime
  // to the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader does not link: ") + log);
  }
  return program;
}

// Gives -1 for a name the program does not have or that the linker dropped as unused; OpenGL
// silently ignores a value set at -1, so a misspelt name shows no error. The glUniform calls act
// on the program in use, so glUseProgram must come first.
GLint Uniform(GLuint program, const char* name) {
  return glGetUniformLocation(program, name);
}

// The object's own components of type T (subclasses included).
template <class T>
std::vector<T*> Components(const GameObject& object) {
  std::vector<T*> found;
  // Keeps the order in which the object holds its components.
  for (const auto& component : object.components())
    if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
  return found;
}

glm::vec3 ToGlm(Vector3 v) {
  return {v.x, v.y, v.z};
}

// The columns are the object's scaled and rotated axes and its position, which equals translation
// * rotation * scale. With scale 2 along x, no rotation and position (5, 0, 0), the local point x
// = 0.5 lands at 5 + 0.5 * 2 = 6.
glm::mat4 ModelMatrix(const Transform& transform) {
  Vector3 p = transform.position();
  Quaternion q = transform.rotation();
  Vector3 s = transform.lossyScale();
  Vector3 x = q * Vector3{s.x, 0, 0};
  Vector3 y = q * Vector3{0, s.y, 0};
  Vector3 z = q * Vector3{0, 0, s.z};
  return glm::mat4(glm::vec4(ToGlm(x), 0), glm::vec4(ToGlm(y), 0), glm::vec4(ToGlm(z), 0),
                   glm::vec4(ToGlm(p), 1));
}

// Any active night-vision effect on an enabled camera (the weapon camera carries it).
const NightVisionEffect* ActiveNightVision() {
  const NightVisionEffect* found = nullptr;
  World::ForEachObject([&](GameObject& object) {
    // The visit goes on after a hit, so `found` makes the callback pass over the remaining
    // objects: the first effect in visiting order wins.
    if (found || !object.activeInHierarchy() || !object.GetComponent<Camera>()) return;
    found = NightVisionEffect::On(&object);
  });
  return found;
}

// Value noise that wraps every `period` lattice cells, so a texture made of it tiles.
float LatticeValue(int x, int y, int period, unsigned seed) {
  // % keeps the sign in C++, so the period is added before the second %: with period 4, -1 becomes
  // 3 and 4 becomes 0.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  // Unsigned arithmetic wraps on overflow by definition, so the same cell and seed give the same
  // value on every machine.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // 24 bits fit a float exactly, so the result covers 0 to 1, both ends included.
  return ((h ^ (h >> 16)) & 0xFFFFFF) / float(0xFFFFFF);
}

float Noise(float x, float y, int period, unsigned seed) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  // Eases the blend so its slope is 0 at the lattice points and the cells' borders do not show as
  // creases: 0.25 becomes 0.0625 * 2.5, about 0.156.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = LatticeValue(x0, y0, period, seed), b = LatticeValue(x0 + 1, y0, period, seed);
  float c = LatticeValue(x0, y0 + 1, period, seed), d = LatticeValue(x0 + 1, y0 + 1, period, seed);
  // Blends along x on the lower and the upper edge of the cell, then between the two along y.
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Several octaves of noise over the unit square (u, v in 0..1), `cells` lattice cells across.
float Fbm(float u, float v, int cellsX, int cellsY, unsigned seed) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int octave = 0; octave < 5; ++octave) {
    int scale = 1 << octave;
    // Each octave doubles the lattice and halves the weight: 4 cells become 8, 16, 32 and 64. The
    // period grows with the lattice so that the pattern still meets itself across u, and `seed +
    // octave` keeps the octaves from being copies of each other.
    sum += weight * Noise(u * cellsX * scale, v * cellsY * scale, cellsX * scale, seed + octave);
    total += weight;
    weight *= 0.5f;
  }
  // The weights add up to 0.96875, not 1; dividing brings the result back to the full 0 to 1.
  return sum / total;
}

constexpr int kTextureSize = 256;

// The textures materials name, made at start-up. Colours centre on 0.5: the shader doubles
// them, so a material's colour stays its average colour.
std::vector<uint8_t> MakeTexture(const std::string& name) {
  // Four bytes a pixel, RGBA. A name without a branch below gives plain opaque mid-grey, which
  // after the shader's doubling leaves a material's colour almost unchanged.
  std::vector<uint8_t> pixels(size_t(kTextureSize) * kTextureSize * 4);
  for (int y = 0; y < kTextureSize; ++y)
    for (int x = 0; x < kTextureSize; ++x) {
      // Samples at the middle of each pixel, so the first and last column lie half a pixel inside
      // the edges and neither repeats the other when the texture tiles.
      float u = (x + 0.5f) / kTextureSize, v = (y + 0.5f) / kTextureSize;
      float r = 0.5f, g = 0.5f, b = 0.5f, a = 1;
      if (name == "bark") {
        // Long furrows running up the trunk.
        float furrow = Fbm(u, v, 16, 2, 11);
        float grain = Noise(u * 64, v * 8, 64, 12);
        float shade = 0.28f + 0.5f * furrow + 0.12f * grain;
        // A hard step that cuts dark cracks: with grain 0.5, furrow 0.42 gives a shade of 0.55,
        // while 0.40 gives 0.54 * 0.55, about 0.30.
        if (furrow < 0.42f) shade *= 0.55f;
        r = shade;
        g = shade * 0.92f;
        b = shade * 0.85f;
      } else if (name == "ground") {
        float patches = Fbm(u, v, 6, 6, 21);
        float grit = Noise(u * 96, v * 96, 96, 22);
        float shade = 0.32f + 0.32f * patches + 0.14f * grit;
        r = shade;
        g = shade * (0.95f + 0.1f * patches);
        b = shade * 0.9f;
      } else if (name == "clouds") {
        float cover = Fbm(u, v, 4, 4, 31);
        // Cover up to 0.42 is clear sky and from 0.72 solid cloud. In between the alpha eases in:
        // 0.57 gives edge 0.5 and alpha 0.5.
        float edge = std::clamp((cover - 0.42f) / 0.3f, 0.0f, 1.0f);
        a = edge * edge * (3 - 2 * edge);
        r = g = b = 0.42f + 0.12f * cover;
      }
      uint8_t* p = &pixels[(size_t(y) * kTextureSize + x) * 4];
      // Clamped before the cast, because converting a float that does not fit a byte is undefined.
      // The cast rounds down: 0.5 becomes 127.
      p[0] = static_cast<uint8_t>(std::clamp(r, 0.0f, 1.0f) * 255);
      p[1] = static_cast<uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255);
      p[2] = static_cast<uint8_t>(std::clamp(b, 0.0f, 1.0f) * 255);
      p[3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255);
    }
  return pixels;
}

// The layout of particleVbo_. The attribute pointers in the constructor take their offsets from
// these fields, and the types must keep matching the component counts given there.
struct ParticleVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec4 color;
  glm::vec2 corner;
};

std::vector<glm::vec3> StarDirections() {
  // A fixed pattern (a simple hash), so screenshots are reproducible.
  std::vector<glm::vec3> stars;
  uint32_t state = 12345;
  auto next = [&state] {
    // The top 24 bits are used, as the low bits of such a generator repeat quickly. The result is
    // at least 0 and below 1.
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / float(1 << 24);
  };
  for (int i = 0; i < 600; ++i) {
    // An even height together with an even angle spreads points evenly over a sphere; two even
    // angles would crowd them at the poles. `z` is drawn first and becomes the upward component
    // below.
    float z = next() * 2 - 1, angle = next() * 6.2832f, r = std::sqrt(1 - z * z);
    stars.push_back({r * std::cos(angle), z, r * std::sin(angle)});
  }
  return stars;
}
}  // namespace

// Link throws when a shader fails to build, so a finished object has all three programs.
SceneRenderer::SceneRenderer() {
  shader_ = Link(kMeshVertex, kMeshFragment);
  skyShader_ = Link(kSkyVertex, kSkyFragment);
  postShader_ = Link(kPostVertex, kPostFragment);
  // The index is the MeshKind's value, and drawOne looks a mesh up the same way, so the kinds must
  // count up from 0 and meshes_ must have a slot for each.
  for (size_t kind = 0; kind < meshes_.size(); ++kind) {
    std::vector<MeshVertex> vertices = BuildMesh(static_cast<MeshKind>(kind));
    GpuMesh& mesh = meshes_[kind];
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    // The vertex array records which buffer is bound at the moment an attribute pointer is set, so
    // both must be bound before glVertexAttribPointer.
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(MeshVertex), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    mesh.count = static_cast<GLsizei>(vertices.size());
  }
  std::vector<glm::vec3> stars = StarDirections();
  glGenVertexArrays(1, &starsVao_);
  glGenBuffers(1, &starsVbo_);
  glBindVertexArray(starsVao_);
  glBindBuffer(GL_ARRAY_BUFFER, starsVbo_);
  glBufferData(GL_ARRAY_BUFFER, stars.size() * sizeof(glm::vec3), stars.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
  starCount_ = static_cast<GLsizei>(stars.size());
  // The core profile draws nothing without a vertex array bound, even when the shader reads no
  // attributes, as in the night-vision pass.
  glGenVertexArrays(1, &emptyVao_);
  // Only the stars are points, and they size themselves. Enabled once rather than per frame, so
  // every draw sees the same state and Mesa makes code for it once.
  glEnable(GL_PROGRAM_POINT_SIZE);

  // How each texture lies on what it covers: bark and ground by the metre in the world, so a
  // long trunk or a wide field is not stretched; clouds once across their sheet, scrolled.
  struct Kind {
    const char* name;
    TextureMode mode;
    // Copies per metre in World mode, so 1 / 1.5 repeats the bark every 1.5 m; copies across the
    // object in Object mode. The material's own scale is multiplied in when drawing.
    float tiling;
    // Sends the mesh to the blended pass even when the material's colour is opaque, because the
    // alpha is in the texture.
    bool translucent;
    // With 0.5 the sheet is untouched over the inner half of its half-width and fades to nothing
    // at its edge.
    float edgeFade;
  };
  for (const Kind& kind : {Kind{"bark", TextureMode::World, 1 / 1.5f, false, 0},
                           Kind{"ground", TextureMode::World, 1 / 6.0f, false, 0},
                           Kind{"clouds", TextureMode::Object, 2, true, 0.5f}}) {
    // The key is what a material's texture name is compared with, and the same name picks the
    // branch in MakeTexture, so all three must agree.
    GpuTexture& texture = textures_[kind.name];
    texture.mode = kind.mode;
    texture.tiling = kind.tiling;
    texture.translucent = kind.translucent;
    texture.edgeFade = kind.edgeFade;
    std::vector<uint8_t> pixels = MakeTexture(kind.name);
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    // The minifying filter below reads the smaller levels; without them the texture is incomplete
    // and samples as black.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // World positions give coordinates far outside 0 to 1, and scrolling moves them further, so
    // they have to wrap.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }

  // Only the layout is fixed here. DrawParticles and WarmUp give the buffer its storage later, and
  // the attribute pointers stay valid because they refer to the buffer's name.
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, corner)));
  glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
  for (GpuMesh& mesh : meshes_) {
    glDeleteBuffers(1, &mesh.vbo);
    glDeleteVertexArrays(1, &mesh.vao);
  }
  glDeleteBuffers(1, &starsVbo_);
  glDeleteVertexArrays(1, &starsVao_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteBuffers(1, &particleVbo_);
  glDeleteVertexArrays(1, &particleVao_);
  for (auto& [name, texture] : textures_) glDeleteTextures(1, &texture.id);
  // Deleting name 0 does nothing, so no check is needed when the offscreen target was never made.
  glDeleteFramebuffers(1, &targetFbo_);
  glDeleteTextures(1, &targetColor_);
  glDeleteRenderbuffers(1, &targetDepth_);
  glDeleteProgram(shader_);
  glDeleteProgram(skyShader_);
  glDeleteProgram(postShader_);
}

void SceneRenderer::EnsureTarget(int width, int height) {
  // Storage is made again only when the size changes, so calling this for each night-vision frame
  // costs almost nothing.
  if (targetFbo_ && width == targetWidth_ && height == targetHeight_) return;
  if (!targetFbo_) {
    glGenFramebuffers(1, &targetFbo_);
    glGenTextures(1, &targetColor_);
    glGenRenderbuffers(1, &targetDepth_);
  }
  glBindTexture(GL_TEXTURE_2D, targetColor_);
  // No pixels are passed: this only reserves memory, which stays undefined until something is
  // drawn or cleared there.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default filter expects mipmaps, which this texture does not have, and would leave it
  // unreadable in the night-vision pass.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
  // Leaves the window bound, so a caller that wants the target must bind it afterwards, as Draw
  // does.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  targetWidth_ = width;
  targetHeight_ = height;
}

void SceneRenderer::Draw(int width, int height) {
  // Set for each draw, since the window may have changed size and WarmUp leaves a 16 by 16
  // viewport behind.
  glViewport(0, 0, width, height);
  const Camera* camera = Camera::Top();
  // Without a camera the picture is plain black rather than the previous frame.
  if (!camera) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  const NightVisionEffect* nightVision = ActiveNightVision();
  if (nightVision) {
    EnsureTarget(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
  }
  DrawWorld(*camera, width, height);
  // Without the effect the world has gone straight into whichever framebuffer was bound on entry;
  // this method does not bind the window itself in that case.
  if (!nightVision) return;
  UseNightVisionState();
  glUniform1i(Uniform(postShader_, "picture"), 0);
  // It is a blend weight: 0 shows the plain picture, 1 the full effect, and values beyond that
  // would push the mix past either end.
  glUniform1f(Uniform(postShader_, "strength"), std::clamp(nightVision->greenness, 0.0f, 1.0f));
  glUniform1f(Uniform(postShader_, "brightness"), nightVision->brightness);
  glUniform3f(Uniform(postShader_, "tint"), nightVision->tint.r, nightVision->tint.g,
              nightVision->tint.b);
  // The vertex numbers 0, 1 and 2 become the points (-1, -1), (3, -1) and (-1, 3), one triangle
  // that holds the whole screen and has no seam across it.
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Goes through each draw state once, on the offscreen target and on the window, so the driver
// builds its code before play starts rather than at the first flame or the first use of night
// vision. A new state or blend mode used in DrawWorld should be added here too, or its first use
// may stall a frame.
void SceneRenderer::WarmUp(int width, int height) {
  // One triangle (or star) a state, across the middle of the target.
  const glm::mat4 identity(1.0f);
  const glm::mat3 normalIdentity(1.0f);
  const ParticleVertex corners[] = {{{-0.5f, -0.5f, 0.5f}, {0, 0, -1}, {1, 1, 1, 1}, {0, 0}},
                                    {{0.5f, -0.5f, 0.5f}, {0, 0, -1}, {1, 1, 1, 1}, {1, 0}},
                                    {{0, 0.5f, 0.5f}, {0, 0, -1}, {1, 1, 1, 1}, {0, 1}}};
  EnsureTarget(width, height);
  // The window comes last, so it is the one left bound.
  for (GLuint target : {targetFbo_, GLuint(0)}) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    // A corner is enough: the code Mesa makes does not depend on how much a draw covers.
    glViewport(0, 0, 16, 16);
    UseStarState();
    glUniformMatrix4fv(Uniform(skyShader_, "rotationProjection"), 1, GL_FALSE,
                       glm::value_ptr(identity));
    glDrawArrays(GL_POINTS, 0, 1);
    UseMeshState();
    glUniformMatrix4fv(Uniform(shader_, "viewProjection"), 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix4fv(Uniform(shader_, "model"), 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(Uniform(shader_, "normalMatrix"), 1, GL_FALSE,
                       glm::value_ptr(normalIdentity));
    glBindVertexArray(meshes_[0].vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Still uses the mesh's vertex array and uniforms; only blending and depth writing change.
    UseSeeThroughState();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    UseParticleState();
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
    for (bool additive : {true, false}) {
      UseParticleBlend(additive);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    EndWorldState();
  }
  UseNightVisionState();
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Wipes the trial triangles from the window. Clearing ignores the viewport, so the whole surface
  // is covered, and it needs the depth writing that EndWorldState has turned back on.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneRenderer::UseStarState() {
  // With the test off OpenGL writes no depth either, so the meshes drawn later cover the stars.
  glDisable(GL_DEPTH_TEST);
  glUseProgram(skyShader_);
  glBindVertexArray(starsVao_);
}

// Sets everything a mesh draw depends on rather than trusting what came before, since the star,
// particle and night-vision passes each leave other state behind.
void SceneRenderer::UseMeshState() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both sides of a face are drawn, so the flat plane and quad can also be seen from behind.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(shader_);
  // The shader samples its texture unit even for a mesh without a texture: one of the textures,
  // all made alike, stays bound there, so Mesa makes the mesh shader's code for one kind of
  // texture only, whatever was drawn before.
  glActiveTexture(GL_TEXTURE0);
  // The constructor has put three textures in the map, so there is a first one to take.
  glBindTexture(GL_TEXTURE_2D, textures_.begin()->second.id);
  // Meshes carry no colour or corner per vertex: the shader reads these constants instead.
  glVertexAttrib4f(2, 1, 1, 1, 1);
  glVertexAttrib2f(3, 0, 0);
}

// Expects UseMeshState to have run: the depth test stays on, so walls still hide see-through
// things.
void SceneRenderer::UseSeeThroughState() {
  glEnable(GL_BLEND);
  UseParticleBlend(false);
  // Without depth writing one see-through surface cannot cut away another, or a particle, drawn
  // after it.
  glDepthMask(GL_FALSE);
}

void SceneRenderer::UseParticleState() {
  glBindVertexArray(particleVao_);
  // A vertex array does not remember this binding, and glBufferData fills whichever buffer is
  // bound here.
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
}

// Fire adds its light to what is behind it; everything else see-through is mixed over it.
void SceneRenderer::UseParticleBlend(bool additive) {
  // For a source of 0.8 with alpha 0.5 over 0.4, adding gives 0.4 + 0.4 = 0.8 and mixing gives 0.4
  // + 0.2 = 0.6. Adding does not depend on the order of the draws.
  glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

void SceneRenderer::EndWorldState() {
  // glClear obeys the depth mask: left off, the next frame would keep this frame's depths and lose
  // geometry behind them.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void SceneRenderer::UseNightVisionState() {
  // Must switch away from the offscreen target, because its colour texture is read in this pass
  // and OpenGL leaves reading and writing the same texture undefined.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(postShader_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, targetColor_);
  glBindVertexArray(emptyVao_);
}

void SceneRenderer::DrawWorld(const Camera& camera, int width, int height) {
  // The sky shows the fog's colour when there is fog, so far geometry melts into it.
  Color sky = RenderSettings::fog ? RenderSettings::fogColor : camera.backgroundColor;
  glClearColor(sky.r, sky.g, sky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const Transform& eye = camera.gameObject()->transform;
  Vector3 eyePosition = eye.position();
  // Left-handed view, with +z pointing away from the eye. The projection below must be left-handed
  // too, and its NO form gives the -1 to 1 depth range OpenGL clips to by default.
  glm::mat4 view =
      glm::lookAtLH(ToGlm(eyePosition), ToGlm(eyePosition + eye.forward()), ToGlm(eye.up()));
  // A window of height 0 would otherwise divide by zero.
  float aspect = height > 0 ? float(width) / float(height) : 1.0f;
  glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect,
                                               camera.nearClipPlane, camera.farClipPlane);
  glm::mat4 viewProjection = projection * view;

  // Stars first, at infinity, dimmed by the sky's tint and fog.
  UseStarState();
  // Cutting the view down to 3 by 3 drops the camera's position and keeps its rotation.
  glm::mat4 rotationProjection = projection * glm::mat4(glm::mat3(view));
  glUniformMatrix4fv(Uniform(skyShader_, "rotationProjection"), 1, GL_FALSE,
                     glm::value_ptr(rotationProjection));
  // Fog of density 0.02 leaves 0.8 - 0.4 = 0.4; from 0.04 on nothing is left and the stars take
  // the sky's own colour, which hides them.
  float starLight =
      RenderSettings::fog ? std::max(0.0f, 0.8f - RenderSettings::fogDensity * 20) : 0.8f;
  glm::vec3 starColor =
      glm::mix(glm::vec3(sky.r, sky.g, sky.b), glm::vec3(0.9f, 0.9f, 1.0f), starLight);
  glUniform3fv(Uniform(skyShader_, "starColor"), 1, glm::value_ptr(starColor));
  glDrawArrays(GL_POINTS, 0, starCount_);

  UseMeshState();
  glUniformMatrix4fv(Uniform(shader_, "viewProjection"), 1, GL_FALSE,
                     glm::value_ptr(viewProjection));
  glUniform3f(Uniform(shader_, "ambient"), RenderSettings::ambientLight.r,
              RenderSettings::ambientLight.g, RenderSettings::ambientLight.b);
  glUniform3fv(Uniform(shader_, "cameraPosition"), 1, glm::value_ptr(ToGlm(eyePosition)));
  glUniform1i(Uniform(shader_, "fog"), RenderSettings::fog);
  glUniform3f(Uniform(shader_, "fogColor"), RenderSettings::fogColor.r, RenderSettings::fogColor.g,
              RenderSettings::fogColor.b);
  glUniform1f(Uniform(shader_, "fogDensity"), RenderSettings::fogDensity);
  // Texture unit 0, the one UseMeshState makes active.
  glUniform1i(Uniform(shader_, "albedo"), 0);
  // Uniforms keep their values from frame to frame, so what the particles change is set back
  // before any mesh is drawn.
  glUniform1i(Uniform(shader_, "sprite"), 0);
  glUniform1f(Uniform(shader_, "emissive"), 0);

  struct Drawn {
    const MeshRenderer* renderer;
    // The squared distance from the eye to the object's origin. It serves only for sorting, where
    // squaring keeps the order and saves a root.
    float distance;
  };
  std::vector<Drawn> opaque, transparent;
  std::vector<const ParticleSystem*> emitters;
  int lights = 0;
  World::ForEachObject([&](GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (Light* light : Components<Light>(object)) {
      // Lights past the eighth in visiting order are left out, whatever their distance or
      // strength. Those that are off or dark take no place.
      if (!light->enabled() || light->intensity <= 0 || lights >= kMaxLights) continue;
      std::string index = "[" + std::to_string(lights) + "]";
      Vector3 position = object.transform.position();
      Vector3 direction = object.transform.forward();
      // The shader tests these numbers, so the enum's order must stay directional 0, point 1, spot
      // 2.
      glUniform1i(Uniform(shader_, ("lightType" + index).c_str()), static_cast<int>(light->type));
      glUniform3f(Uniform(shader_, ("lightPosition" + index).c_str()), position.x, position.y,
                  position.z);
      glUniform3f(Uniform(shader_, ("lightDirection" + index).c_str()), direction.x, direction.y,
                  direction.z);
      glUniform3f(Uniform(shader_, ("lightColor" + index).c_str()),
                  light->color.r * light->intensity, light->color.g * light->intensity,
                  light->color.b * light->intensity);
      // The shader divides by the range, so it is kept above 0.
      glUniform1f(Uniform(shader_, ("lightRange" + index).c_str()), std::max(light->range, 0.01f));
      // spotAngle is the whole cone: 60 degrees gives the cosine of 30, about 0.866. Comparing
      // cosines spares the shader an arc cosine per pixel.
      glUniform1f(Uniform(shader_, ("lightCosHalfAngle" + index).c_str()),
                  std::cos(glm::radians(light->spotAngle / 2)));
      ++lights;
    }
    for (MeshRenderer* renderer : Components<MeshRenderer>(object)) {
      if (!renderer->enabled()) continue;
      float distance = (object.transform.position() - eyePosition).SqrMagnitude();
      const Material& material = renderer->drawnMaterial();
      auto texture = textures_.find(material.texture);
      // Either a material colour with alpha below 1 or a texture marked translucent is enough.
      // Everything else writes depth and needs no sorting.
      bool seeThrough =
          material.color.a < 1 || (texture != textures_.end() && texture->second.translucent);
      (seeThrough ? transparent : opaque).push_back({renderer, distance});
    }
    for (ParticleSystem* system : Components<ParticleSystem>(object))
      if (system->isPlaying() && system->enabled()) emitters.push_back(system);
  });
  // Array entries past this count may still hold an earlier frame's lights; the shader's loop
  // stops before them.
  glUniform1i(Uniform(shader_, "lightCount"), lights);

  auto drawOne = [&](const MeshRenderer& renderer) {
    glm::mat4 model = ModelMatrix(renderer.gameObject()->transform);
    // The inverse transpose keeps normals at right angles to surfaces under uneven scale.
    // Stretched 4 times in y, a slope along (0, 1, -1) runs along (0, 4, -1), and its normal (0,
    // 1, 1) becomes (0, 0.25, 1), still perpendicular. The shader restores the length.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(Uniform(shader_, "model"), 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(Uniform(shader_, "normalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
    const Material& material = renderer.drawnMaterial();
    const Color& c = material.color;
    glUniform4f(Uniform(shader_, "color"), c.r, c.g, c.b, c.a);
    auto texture = textures_.find(material.texture);
    // A name that is not in the map is no error: the mesh is drawn in its plain colour. The edge
    // fade is reset too, as the previous mesh may have set it.
    if (texture == textures_.end()) {
      glUniform1i(Uniform(shader_, "textureMode"), 0);
      glUniform1f(Uniform(shader_, "edgeFade"), 0);
    } else {
      const GpuTexture& t = texture->second;
      // 1 and 2 are the values the fragment shader's textureMode tests for.
      glUniform1i(Uniform(shader_, "textureMode"), t.mode == TextureMode::Object ? 1 : 2);
      glUniform1f(Uniform(shader_, "edgeFade"), t.edgeFade);
      glBindTexture(GL_TEXTURE_2D, t.id);
      glUniform2f(Uniform(shader_, "uvScale"), material.mainTextureScale.x * t.tiling,
                  material.mainTextureScale.y * t.tiling);
      glUniform2f(Uniform(shader_, "uvOffset"), material.mainTextureOffset.x,
                  material.mainTextureOffset.y);
    }
    const GpuMesh& mesh = meshes_[static_cast<size_t>(renderer.mesh)];
    glBindVertexArray(mesh.vao);
    glDrawArrays(GL_TRIANGLES, 0, mesh.count);
  };
  // Any order will do here, since the depth test sorts out what is in front.
  for (const Drawn& d : opaque) drawOne(*d.renderer);
  // Glows and beams: far to near, blended, without hiding what lies behind them.
  std::sort(transparent.begin(), transparent.end(),
            [](const Drawn& a, const Drawn& b) { return a.distance > b.distance; });
  // Only after the opaque meshes, whose depths must be complete before depth writing stops.
  UseSeeThroughState();
  for (const Drawn& d : transparent) drawOne(*d.renderer);
  // Particles come after every see-through mesh, whatever their distance, and opaque geometry
  // still hides them.
  DrawParticles(emitters, eye);
  EndWorldState();
}

// Relies on DrawWorld having set the camera, light and fog uniforms and the see-through state,
// with the mesh shader still in use.
void SceneRenderer::DrawParticles(const std::vector<const ParticleSystem*>& emitters,
                                  const Transform& eye) {
  if (emitters.empty()) return;
  Vector3 camera = eye.position();
  Vector3 right = eye.right(), up = eye.up();
  glm::mat4 identity(1.0f);
  glm::mat3 normalIdentity(1.0f);
  // The corners are worked out in world coordinates below, so the model matrix must not move them
  // again.
  glUniformMatrix4fv(Uniform(shader_, "model"), 1, GL_FALSE, glm::value_ptr(identity));
  glUniformMatrix3fv(Uniform(shader_, "normalMatrix"), 1, GL_FALSE, glm::value_ptr(normalIdentity));
  glUniform4f(Uniform(shader_, "color"), 1, 1, 1, 1);
  glUniform1i(Uniform(shader_, "textureMode"), 0);
  glUniform1f(Uniform(shader_, "edgeFade"), 0);
  glUniform1i(Uniform(shader_, "sprite"), 1);
  UseParticleState();
  std::vector<ParticleVertex> vertices;
  for (const ParticleSystem* system : emitters) {
    std::vector<Particle> particles = LiveParticles(*system, camera);
    // An emitter can be playing and have nothing alive at the moment; there is then nothing to
    // upload.
    if (particles.empty()) continue;
    bool rain = system->shape == ParticleShape::Rain;
    vertices.clear();
    for (const Particle& p : particles) {
      // Flames and sparks face the camera; rain streaks stand upright.
      Vector3 across = right * (p.width / 2);
      Vector3 along = (rain ? Vector3::up() : up) * (p.height / 2);
      // The normal points at the eye, so lit particles are shaded as if they faced the viewer,
      // even upright rain.
      Vector3 facing = (camera - p.position).Normalized();
      glm::vec4 color{p.color.r, p.color.g, p.color.b, p.color.a};
      auto vertex = [&](Vector3 at, float u, float v) {
        vertices.push_back({ToGlm(at), ToGlm(facing), color, {u, v}});
      };
      // Two triangles that share the diagonal, six vertices a particle. The last two numbers are
      // the place within the square, from which the shader cuts the soft round spot.
      vertex(p.position - across - along, 0, 0);
      vertex(p.position + across - along, 1, 0);
      vertex(p.position + across + along, 1, 1);
      vertex(p.position - across - along, 0, 0);
      vertex(p.position + across + along, 1, 1);
      vertex(p.position - across + along, 0, 1);
    }
    // Giving the buffer new storage for each emitter lets the driver keep the old contents for a
    // draw still under way instead of waiting for it.
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(ParticleVertex), vertices.data(),
                 GL_STREAM_DRAW);
    // Fire adds its light to what is behind it; rain is lit by the scene like the rest.
    glUniform1f(Uniform(shader_, "emissive"), rain ? 0.35f : 1.0f);
    UseParticleBlend(!rain);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  }
  // Back to mixing, the blend UseSeeThroughState set, and to plain meshes, so whatever is drawn
  // next with this shader is neither rounded off nor glowing.
  UseParticleBlend(false);
  glUniform1i(Uniform(shader_, "sprite"), 0);
  glUniform1f(Uniform(shader_, "emissive"), 0);
}
