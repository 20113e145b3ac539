// Draws the world the engine holds: every visible MeshRenderer and particle system through the
// top camera with one forward-shading shader (moonlight, point and spot lights, fog, procedural
// textures made at start-up), a starry night sky, and the night-vision filter as a post pass. Needs
// a current OpenGL 3.3 core context.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/render/renderer.h"

class Camera;
class ParticleSystem;
class Transform;

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws into the default framebuffer of the given size. Without a camera only the
  // background is drawn.
  void Draw(int width, int height);
  // Draws a little with every drawing state Draw uses, into the night-vision target and the
  // back buffer of the given size, then clears the back buffer. Mesa makes the code for a state
  // the first time a draw uses it, reading it from its shader cache on disk when it made it
  // before: done here while the window opens, that file work stays out of the frames. Nothing
  // drawn here is ever shown.
  void WarmUp(int width, int height);

 private:
  struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLsizei count = 0;
  };
  enum class TextureMode { Object, World };
  struct GpuTexture {
    GLuint id = 0;
    TextureMode mode = TextureMode::Object;
    float tiling = 1;  // repeats across the object, or per metre of the world
    bool translucent = false;
    // A sheet laid over the sky fades out over this outer part of its half-width (0: it does
    // not), so its straight edges never show.
    float edgeFade = 0;
  };
  // The drawing states, each set by one function that Draw and WarmUp share, so the two cannot
  // drift apart.
  void UseStarState();
  void UseMeshState();
  void UseSeeThroughState();
  void UseParticleState();
  static void UseParticleBlend(bool additive);
  void EndWorldState();
  void UseNightVisionState();
  void DrawWorld(const Camera& camera, int width, int height);
  void DrawParticles(const std::vector<const ParticleSystem*>& emitters, const Transform& eye);
  void EnsureTarget(int width, int height);

  std::array<GpuMesh, 9> meshes_{};
  GLuint shader_ = 0;
  GLuint skyShader_ = 0;
  GLuint postShader_ = 0;
  GLuint starsVao_ = 0;
  GLuint starsVbo_ = 0;
  GLsizei starCount_ = 0;
  GLuint emptyVao_ = 0;
  GLuint particleVao_ = 0;
  GLuint particleVbo_ = 0;
  std::map<std::string, GpuTexture> textures_;
  GLuint targetFbo_ = 0;
  GLuint targetColor_ = 0;
  GLuint targetDepth_ = 0;
  int targetWidth_ = 0;
  int targetHeight_ = 0;
};
