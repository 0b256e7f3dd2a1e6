// Line helpers shared by the text readers of the texture sets and texture
// materials.
#pragma once

// True when the text begins with the prefix.
bool StartsWith(const char* text, const char* prefix);
// The integer value of the text's optional sign and leading digits, as atoi
// reads it (0 without digits or for a value outside int); independent of the
// locale.
int ParseInt(const char* text);
// The value of the leading number text ("-", digits and "."), as atof reads
// it (0 without a number); independent of the locale.
float ParseFloat(const char* text);
