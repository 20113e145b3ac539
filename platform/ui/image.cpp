/*
 * Runs alpha fades on images and converts UnitFloat to and from JSON. CrossFadeAlpha records a
 * fade and lists the image, and StepFades, called each frame, moves every listed image along and
 * drops the finished ones. SetAlpha ends a fade by clearing the image's flag, which StepFades then
 * sees.
 */
#include "platform/ui/image.h"

#include <vector>

#include "platform/reflect/class_info.h"
#include "platform/time/time.h"

REGISTER_CLASS(Image);

Json Codec<UnitFloat>::Schema() {
  return {{"type", "number"}, {"minimum", 0}, {"maximum", 1}};
}
Json Codec<UnitFloat>::Encode(UnitFloat v) {
  return static_cast<float>(v);
}
Status Codec<UnitFloat>::Decode(UnitFloat& out, const Json& j) {
  if (!j.is_number()) return Status::Error("expected " + TypeName());
  double d = j.get<double>();
  // Negated so that NaN fails too. Unlike assignment to UnitFloat, which clamps, decoding 1.2 is
  // an error and leaves the output unchanged.
  if (!(d >= 0 && d <= 1)) return Status::Error("expected " + TypeName() + ", got " + j.dump());
  out = static_cast<float>(d);
  return {};
}

namespace {
std::vector<Ref<Image>>& Fading() {
  static std::vector<Ref<Image>> images;
  return images;
}

double Now(FadeClock clock) {
  return clock == FadeClock::Scaled ? Time::time : Time::unscaledTime;
}
}  // namespace

void Image::CrossFadeAlpha(float alpha, float duration, FadeClock clock) {
  float target = std::clamp(alpha, 0.0f, 1.0f);
  if (duration <= 0) {
    SetAlpha(target);
    return;
  }
  // An image already fading is in the list, so a replacing fade only overwrites its numbers.
  if (!fading_) Fading().emplace_back(this);
  fading_ = true;
  // Starting from the alpha drawn now keeps a replaced fade from jumping.
  fadeFrom_ = alpha_;
  fadeTo_ = target;
  fadeStart_ = Now(clock);
  fadeDuration_ = duration;
  // The clock is kept because the start time means something only when measured against the same
  // clock.
  fadeClock_ = clock;
}

void Image::SetAlpha(float alpha) {
  alpha_ = std::clamp(alpha, 0.0f, 1.0f);
  fading_ = false;
}

void Image::StepFades() {
  auto& images = Fading();
  std::erase_if(images, [](const Ref<Image>& ref) {
    Image* image = ref.get();
    // Drops images that are gone and those whose fade SetAlpha ended.
    if (!image || !image->fading_) return true;
    double elapsed = Now(image->fadeClock_) - image->fadeStart_;
    // Frame times are sums of floats: a fade ends when its time is reached to within 1 µs.
    if (elapsed >= image->fadeDuration_ - 1e-6) {
      // Sets the exact target, so no rounding error from the interpolation remains.
      image->alpha_ = image->fadeTo_;
      image->fading_ = false;
      return true;
    }
    // Fading from 1 to 0 over 2 seconds, 0.5 seconds in: 1 + (0 - 1) * 0.25 = 0.75.
    image->alpha_ = image->fadeFrom_ + (image->fadeTo_ - image->fadeFrom_) *
                                           static_cast<float>(elapsed / image->fadeDuration_);
    return false;
  });
}
