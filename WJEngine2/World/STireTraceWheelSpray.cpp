/*
 * Starts a surface's record with everything zero and fills its texture names through
 * CopyNameField, which bounds each copy by the field's own size.
 */
#include "WJEngine2/World/STireTraceWheelSpray.h"

#include "WJEngine2/World/NameField.h"

// The empty braces clear whole arrays, all five spray names included.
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

// The size comes from the array's type: of a name of 300 characters, 259 and a closing zero are
// kept.
void STireTraceWheelSpray::SetTireTraceTexture(const char* name) { CopyNameField(tireTraceTexture, name); }
// The index is the fade divided by 25, so fade 75 goes to entry 3.
void STireTraceWheelSpray::SetWheelSprayFade0Texture(const char* name) { CopyNameField(wheelSprayTextures[0], name); }
void STireTraceWheelSpray::SetWheelSprayFade25Texture(const char* name) { CopyNameField(wheelSprayTextures[1], name); }
void STireTraceWheelSpray::SetWheelSprayFade50Texture(const char* name) { CopyNameField(wheelSprayTextures[2], name); }
void STireTraceWheelSpray::SetWheelSprayFade75Texture(const char* name) { CopyNameField(wheelSprayTextures[3], name); }
void STireTraceWheelSpray::SetWheelSprayFade100Texture(const char* name) { CopyNameField(wheelSprayTextures[4], name); }
void STireTraceWheelSpray::SetWheelSolidParticleTexture(const char* name) { CopyNameField(wheelSolidParticleTexture, name); }
