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
#include "platform/render/render_settings.h"
#include "platform/scene/world.h"

namespace {
constexpr int kMaxLights = 8;

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 model;
uniform mat4 viewProjection;
uniform mat3 normalMatrix;
out vec3 worldPosition;
out vec3 worldNormal;
void main() {
  vec4 world = model * vec4(position, 1.0);
  worldPosition = world.xyz;
  worldNormal = normalMatrix * normal;
  gl_Position = viewProjection * world;
}
)";

const char* kMeshFragment = R"(#version 330 core
in vec3 worldPosition;
in vec3 worldNormal;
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
out vec4 fragment;
void main() {
  vec3 n = normalize(worldNormal);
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
  vec3 shaded = color.rgb * lit;
  if (fog) {
    float d = length(cameraPosition - worldPosition) * fogDensity;
    shaded = mix(fogColor, shaded, clamp(exp(-d * d), 0.0, 1.0));
  }
  fragment = vec4(shaded, color.a);
}
)";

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

GLint Uniform(GLuint program, const char* name) {
  return glGetUniformLocation(program, name);
}

// The object's own components of type T (subclasses included).
template <class T>
std::vector<T*> Components(const GameObject& object) {
  std::vector<T*> found;
  for (const auto& component : object.components())
    if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
  return found;
}

glm::vec3 ToGlm(Vector3 v) {
  return {v.x, v.y, v.z};
}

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
    if (found || !object.activeInHierarchy() || !object.GetComponent<Camera>()) return;
    found = NightVisionEffect::On(&object);
  });
  return found;
}

std::vector<glm::vec3> StarDirections() {
  // A fixed pattern (a simple hash), so screenshots are reproducible.
  std::vector<glm::vec3> stars;
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / float(1 << 24);
  };
  for (int i = 0; i < 600; ++i) {
    float z = next() * 2 - 1, angle = next() * 6.2832f, r = std::sqrt(1 - z * z);
    stars.push_back({r * std::cos(angle), z, r * std::sin(angle)});
  }
  return stars;
}
}  // namespace

SceneRenderer::SceneRenderer() {
  shader_ = Link(kMeshVertex, kMeshFragment);
  skyShader_ = Link(kSkyVertex, kSkyFragment);
  postShader_ = Link(kPostVertex, kPostFragment);
  for (size_t kind = 0; kind < meshes_.size(); ++kind) {
    std::vector<MeshVertex> vertices = BuildMesh(static_cast<MeshKind>(kind));
    GpuMesh& mesh = meshes_[kind];
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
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
  glGenVertexArrays(1, &emptyVao_);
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
  glDeleteFramebuffers(1, &targetFbo_);
  glDeleteTextures(1, &targetColor_);
  glDeleteRenderbuffers(1, &targetDepth_);
  glDeleteProgram(shader_);
  glDeleteProgram(skyShader_);
  glDeleteProgram(postShader_);
}

void SceneRenderer::EnsureTarget(int width, int height) {
  if (targetFbo_ && width == targetWidth_ && height == targetHeight_) return;
  if (!targetFbo_) {
    glGenFramebuffers(1, &targetFbo_);
    glGenTextures(1, &targetColor_);
    glGenRenderbuffers(1, &targetDepth_);
  }
  glBindTexture(GL_TEXTURE_2D, targetColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  targetWidth_ = width;
  targetHeight_ = height;
}

void SceneRenderer::Draw(int width, int height) {
  glViewport(0, 0, width, height);
  const Camera* camera = Camera::Top();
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
  if (!nightVision) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(postShader_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, targetColor_);
  glUniform1i(Uniform(postShader_, "picture"), 0);
  glUniform1f(Uniform(postShader_, "strength"), std::clamp(nightVision->greenness, 0.0f, 1.0f));
  glUniform1f(Uniform(postShader_, "brightness"), nightVision->brightness);
  glUniform3f(Uniform(postShader_, "tint"), nightVision->tint.r, nightVision->tint.g,
              nightVision->tint.b);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void SceneRenderer::DrawWorld(const Camera& camera, int width, int height) {
  // The sky shows the fog's colour when there is fog, so far geometry melts into it.
  Color sky = RenderSettings::fog ? RenderSettings::fogColor : camera.backgroundColor;
  glClearColor(sky.r, sky.g, sky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const Transform& eye = camera.gameObject()->transform;
  Vector3 eyePosition = eye.position();
  glm::mat4 view =
      glm::lookAtLH(ToGlm(eyePosition), ToGlm(eyePosition + eye.forward()), ToGlm(eye.up()));
  float aspect = height > 0 ? float(width) / float(height) : 1.0f;
  glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect,
                                               camera.nearClipPlane, camera.farClipPlane);
  glm::mat4 viewProjection = projection * view;

  // Stars first, at infinity, dimmed by the sky's tint and fog.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_PROGRAM_POINT_SIZE);
  glUseProgram(skyShader_);
  glm::mat4 rotationProjection = projection * glm::mat4(glm::mat3(view));
  glUniformMatrix4fv(Uniform(skyShader_, "rotationProjection"), 1, GL_FALSE,
                     glm::value_ptr(rotationProjection));
  float starLight =
      RenderSettings::fog ? std::max(0.0f, 0.8f - RenderSettings::fogDensity * 20) : 0.8f;
  glm::vec3 starColor =
      glm::mix(glm::vec3(sky.r, sky.g, sky.b), glm::vec3(0.9f, 0.9f, 1.0f), starLight);
  glUniform3fv(Uniform(skyShader_, "starColor"), 1, glm::value_ptr(starColor));
  glBindVertexArray(starsVao_);
  glDrawArrays(GL_POINTS, 0, starCount_);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glUseProgram(shader_);
  glUniformMatrix4fv(Uniform(shader_, "viewProjection"), 1, GL_FALSE,
                     glm::value_ptr(viewProjection));
  glUniform3f(Uniform(shader_, "ambient"), RenderSettings::ambientLight.r,
              RenderSettings::ambientLight.g, RenderSettings::ambientLight.b);
  glUniform3fv(Uniform(shader_, "cameraPosition"), 1, glm::value_ptr(ToGlm(eyePosition)));
  glUniform1i(Uniform(shader_, "fog"), RenderSettings::fog);
  glUniform3f(Uniform(shader_, "fogColor"), RenderSettings::fogColor.r, RenderSettings::fogColor.g,
              RenderSettings::fogColor.b);
  glUniform1f(Uniform(shader_, "fogDensity"), RenderSettings::fogDensity);

  struct Drawn {
    const MeshRenderer* renderer;
    float distance;
  };
  std::vector<Drawn> opaque, transparent;
  int lights = 0;
  World::ForEachObject([&](GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (Light* light : Components<Light>(object)) {
      if (!light->enabled() || light->intensity <= 0 || lights >= kMaxLights) continue;
      std::string index = "[" + std::to_string(lights) + "]";
      Vector3 position = object.transform.position();
      Vector3 direction = object.transform.forward();
      glUniform1i(Uniform(shader_, ("lightType" + index).c_str()), static_cast<int>(light->type));
      glUniform3f(Uniform(shader_, ("lightPosition" + index).c_str()), position.x, position.y,
                  position.z);
      glUniform3f(Uniform(shader_, ("lightDirection" + index).c_str()), direction.x, direction.y,
                  direction.z);
      glUniform3f(Uniform(shader_, ("lightColor" + index).c_str()),
                  light->color.r * light->intensity, light->color.g * light->intensity,
                  light->color.b * light->intensity);
      glUniform1f(Uniform(shader_, ("lightRange" + index).c_str()), std::max(light->range, 0.01f));
      glUniform1f(Uniform(shader_, ("lightCosHalfAngle" + index).c_str()),
                  std::cos(glm::radians(light->spotAngle / 2)));
      ++lights;
    }
    for (MeshRenderer* renderer : Components<MeshRenderer>(object)) {
      if (!renderer->enabled()) continue;
      float distance = (object.transform.position() - eyePosition).SqrMagnitude();
      (renderer->drawnMaterial().color.a < 1 ? transparent : opaque)
          .push_back({renderer, distance});
    }
  });
  glUniform1i(Uniform(shader_, "lightCount"), lights);

  auto drawOne = [&](const MeshRenderer& renderer) {
    glm::mat4 model = ModelMatrix(renderer.gameObject()->transform);
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(Uniform(shader_, "model"), 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(Uniform(shader_, "normalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
    const Color& c = renderer.drawnMaterial().color;
    glUniform4f(Uniform(shader_, "color"), c.r, c.g, c.b, c.a);
    const GpuMesh& mesh = meshes_[static_cast<size_t>(renderer.mesh)];
    glBindVertexArray(mesh.vao);
    glDrawArrays(GL_TRIANGLES, 0, mesh.count);
  };
  glDisable(GL_BLEND);
  for (const Drawn& d : opaque) drawOne(*d.renderer);
  // Glows and beams: far to near, blended, without hiding what lies behind them.
  std::sort(transparent.begin(), transparent.end(),
            [](const Drawn& a, const Drawn& b) { return a.distance > b.distance; });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const Drawn& d : transparent) drawOne(*d.renderer);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}
