/*
 * Turns a scene file's JSON "render" section into field values of a settings object by way of the
 * type registry. Registration ties field names to members; applying a section looks a key up
 * there, converts the JSON value by the kind of field found and lets the registry write it. The
 * two converters answer a bad value with false, which becomes an exception naming the place and
 * the key. Keys are written one after another, so a throw leaves the earlier ones already changed
 * in the object.
 */
#include "platform/render/RenderSettings.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/scene/TypeRegistry.h"

namespace eng {

namespace {
using nlohmann::json;

// The length must match exactly. A non-number part way through returns false with the earlier
// elements already written to out.
bool ToFloats(const json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

// "#B4C3D2" has 7 characters, so the loop reads three pairs and v becomes 180, 195, 210 with alpha
// left at 255; a 9-character string also supplies the alpha.
bool ToColor(const json& j, Color& c) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    int v[4] = {0, 0, 0, 255};
    for (size_t k = 0; k < (s.size() - 1) / 2; ++k) {
      std::string part = s.substr(1 + 2 * k, 2);
      char* end = nullptr;
      v[k] = static_cast<int>(std::strtol(part.c_str(), &end, 16));
      // strtol stops at the first character that is no hex digit, so anything left in the pair
      // refuses the string.
      if (*end) return false;
    }
    c = Color::FromBytes(v[0], v[1], v[2], v[3]);
    return true;
  }
  float f[4] = {1, 1, 1, 1};
  // Three numbers leave the alpha at 1. A wrong length is refused before anything is written, so
  // the second attempt starts from the same f.
  if (ToFloats(j, f, 3) || ToFloats(j, f, 4)) {
    c = {f[0], f[1], f[2], f[3]};
    return true;
  }
  return false;
}
}  // namespace

void RegisterRenderSettingsType() {
  TypeRegistry& reg = TypeRegistry::Get();
  reg.RegisterEnum<FogMode>("FogMode", {{"Linear", FogMode::Linear},
                                        {"Exponential", FogMode::Exponential},
                                        {"ExponentialSquared", FogMode::ExponentialSquared}});
  reg.RegisterRecord<RenderSettings>("RenderSettings", [](ClassBuilder<RenderSettings>& b) {
    b.Field("ambientLight", &RenderSettings::ambientLight)
        .Field("fog", &RenderSettings::fog)
        .Field("fogMode", &RenderSettings::fogMode)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Field("skyTopColor", &RenderSettings::skyTopColor)
        .Field("skyHorizonColor", &RenderSettings::skyHorizonColor)
        .Field("skyGroundColor", &RenderSettings::skyGroundColor)
        .Field("sunDirection", &RenderSettings::sunDirection)
        .Field("sunColor", &RenderSettings::sunColor)
        .Field("sunIntensity", &RenderSettings::sunIntensity);
  });
}

void RenderSettings::Apply(const nlohmann::json& section, const std::string& where) {
  if (!section.is_object()) throw std::runtime_error(where + ": the \"render\" section must be an object");
  // The lookup result below is used without a check, so the record has to be registered by now,
  // even when drawing was not enabled.
  RegisterRenderSettingsType();
  const ClassInfo* info = TypeRegistry::Get().Find<RenderSettings>();
  for (auto& [key, value] : section.items()) {
    std::string at = where + ": render setting \"" + key + "\"";
    const FieldInfo* f = info->FindField(key);
    if (!f) throw std::runtime_error(at + " is unknown");
    FieldValue v;
    bool ok = false;
    switch (f->kind) {
      case FieldKind::Bool:
        ok = value.is_boolean();
        if (ok) v = value.get<bool>();
        break;
      case FieldKind::Float:
        ok = value.is_number();
        if (ok) v = value.get<float>();
        break;
      case FieldKind::Color: {
        Color c;
        ok = ToColor(value, c);
        v = c;
        break;
      }
      case FieldKind::Vector3: {
        float x[3] = {0, 0, 0};
        ok = ToFloats(value, x, 3);
        v = Vector3(x[0], x[1], x[2]);
        break;
      }
      // The name travels on as text; matching it to an enum value is left to Set.
      case FieldKind::Enum:
        ok = value.is_string();
        if (ok) v = value.get<std::string>();
        break;
      // Other kinds leave ok false and end in the exception below.
      default: break;
    }
    if (!ok) throw std::runtime_error(at + " has a value of the wrong kind (expected " + ToString(f->kind) + ")");
    try {
      info->Set(this, key, v);
    } catch (const std::exception& e) {
      throw std::runtime_error(at + ": " + e.what());
    }
  }
}

}  // namespace eng
