#include "WJEngine2/World/STireTraceWheelSpray.h"

#include <cstring>

namespace {

// At most the field's size less one characters, the rest of the field zero.
void CopyName(char* field, const char* name) {
    if (name == nullptr) return;
    const std::size_t length = ::strnlen(name, STireTraceWheelSpray::kNameSize - 1);
    std::memmove(field, name, length);
    std::memset(field + length, 0, STireTraceWheelSpray::kNameSize - length);
}

}  // namespace

STireTraceWheelSpray::STireTraceWheelSpray()
    : tireTraceEnabled(0),
      tireTraceOnMotion(0),
      tireTraceTexture{},
      wheelSprayEnabled(0),
      wheelSprayOnMotion(0),
      wheelSprayTextures{},
      wheelSolidParticleTexture{},
      sprayRadiusOnMotion(0.0f),
      sprayRadiusOnSkid(0.0f),
      sprayIntensityOnMotion(0),
      sprayIntensityOnSkid(0),
      sprayLifetime(0),
      soundOnMotion(0),
      soundOnSkid(0) {}

void STireTraceWheelSpray::SetTireTraceTexture(const char* name) { CopyName(tireTraceTexture, name); }
void STireTraceWheelSpray::SetWheelSprayFade0Texture(const char* name) { CopyName(wheelSprayTextures[0], name); }
void STireTraceWheelSpray::SetWheelSprayFade25Texture(const char* name) { CopyName(wheelSprayTextures[1], name); }
void STireTraceWheelSpray::SetWheelSprayFade50Texture(const char* name) { CopyName(wheelSprayTextures[2], name); }
void STireTraceWheelSpray::SetWheelSprayFade75Texture(const char* name) { CopyName(wheelSprayTextures[3], name); }
void STireTraceWheelSpray::SetWheelSprayFade100Texture(const char* name) { CopyName(wheelSprayTextures[4], name); }
void STireTraceWheelSpray::SetWheelSolidParticleTexture(const char* name) { CopyName(wheelSolidParticleTexture, name); }
