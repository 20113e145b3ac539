// An image: colour, a fill amount kept within 0 to 1 (gauges), and an alpha that fades over time.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"
#include "platform/status/status.h"
#include "platform/ui/graphic.h"

// A float that always holds a value from 0 to 1: writes outside are clamped, NaN becomes 0.
class UnitFloat {
 public:
  UnitFloat(float initial = 0) { *this = initial; }
  UnitFloat& operator=(float v) {
    value_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    return *this;
  }
  UnitFloat& operator+=(float delta) { return *this = value_ + delta; }
  UnitFloat& operator-=(float delta) { return *this = value_ - delta; }
  operator float() const { return value_; }

 private:
  float value_ = 0;
};

template <>
struct Codec<UnitFloat> {
  static std::string TypeName() { return "float from 0 to 1"; }
  static Json Schema();
  static Json Encode(UnitFloat v);
  static Status Decode(UnitFloat& out, const Json& j);
};

enum class FadeClock { Scaled, Unscaled };

class Image : public Graphic {
  COMPONENT(Image)
 public:
  UnitFloat fillAmount = 1;
  Color color;
  std::string sprite;

  // Fades the drawn alpha from its current value to `alpha` over `duration` seconds; a new
  // fade replaces a running one. The colour's own alpha is left alone: the two multiply.
  void CrossFadeAlpha(float alpha, float duration, FadeClock clock = FadeClock::Scaled);
  float alpha() const { return alpha_; }
  // Sets the drawn alpha at once, ending any fade.
  void SetAlpha(float alpha);
  bool IsFading() const { return fading_; }

  // Advances every running fade (the late-systems frame hook).
  static void StepFades();

  static void Describe(auto& c) {
    DescribeGraphic(c);
    c.Field("fillAmount", &Image::fillAmount)
        .Field("color", &Image::color)
        .Field("sprite", &Image::sprite);
    c.Property("alpha", &Image::alpha, &Image::SetAlpha);
  }

 private:
  float alpha_ = 1;
  bool fading_ = false;
  float fadeFrom_ = 1;
  float fadeTo_ = 1;
  double fadeStart_ = 0;
  float fadeDuration_ = 0;
  FadeClock fadeClock_ = FadeClock::Scaled;
};
