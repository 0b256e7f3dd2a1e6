// The common material names: position i is material index i as objects
// store it (0 to 160). One table for every list that shows them: the object
// common page, the fast object properties and the world light environment.
#pragma once

// Gives material lists their display texts in index order, so that a row picked in a list filled
// from the table is also the material index. The count fixes the array's size: one name too many
// does not compile, while one too few compiles and leaves a null pointer at the end.
inline constexpr int kCommonMaterialNum = 161;

// The position is the meaning, so a name inserted or removed in the middle shifts every later
// index and renames materials already stored in objects. "Default" is 0, "House0" to "House9" are
// 6 to 15, "SkyBox" is 150 and "Imposter9" is 160, the last. The spelling of a name can change
// without moving an index.
inline constexpr const char* kCommonMaterialNames[kCommonMaterialNum] = {
    "Default", "Road", "Metal", "Glass", "Water", "Advertisment", "House0", "House1", "House2", "House3", "House4",
    "House5", "House6", "House7", "House8", "House9", "Metal0", "Metal1", "Metal2", "Metal3", "Metal4", "Plastic0",
    "Plastic1", "Plastic2", "Plastic3", "Plastic4", "Wood0", "Wood1", "Wood2", "Wood3", "Wood4", "Glass0",
    "Glass1", "Glass2", "Glass3", "Glass4", "Chrome0", "Chrome1", "Chrome2", "Chrome3", "Chrome4", "Snow0",
    "Snow1", "Snow2", "Snow3", "Snow4", "Ice0", "Ice1", "Ice2", "Ice3", "Ice4", "Darkmetal", "Water0", "Water1",
    "Water2", "Water3", "Water4", "HDRLightSrc0", "HDRLightSrc1", "HDRLightSrc2", "HDRLightSrc3", "HDRLightSrc4",
    "TreeTrunk0", "TreeTrunk1", "TreeTrunk2", "TreeTrunk3", "TreeTrunk4", "TreeTrunk5", "TreeTrunk6", "TreeTrunk7",
    "TreeTrunk8", "TreeTrunk9", "TreeLeaf0", "TreeLeaf1", "TreeLeaf2", "TreeLeaf3", "TreeLeaf4", "TreeLeaf5",
    "TreeLeaf6", "TreeLeaf7", "TreeLeaf8", "TreeLeaf9", "Grass0", "Grass1", "Grass2", "Grass3", "Grass4", "Grass5",
    "Grass6", "Grass7", "Grass8", "Grass9", "HouseGlass0", "HouseGlass1", "HouseGlass2", "HouseGlass3",
    "HouseGlass4", "HouseGlass5", "HouseGlass6", "HouseGlass7", "HouseGlass8", "HouseGlass9", "HouseRoof0",
    "HouseRoof1", "HouseRoof2", "HouseRoof3", "HouseRoof4", "Road0", "Road1", "Road2", "Road3", "Road4", "Road5",
    "Road6", "Road7", "Road8", "Road9", "Advertisment0", "Advertisment1", "Advertisment2", "Advertisment3",
    "Advertisment4", "Advertisment5", "Advertisment6", "Advertisment7", "Advertisment8", "Advertisment9",
    "SpecSurf0", "SpecSurf1", "SpecSurf2", "SpecSurf3", "SpecSurf4", "SpecSurf5", "SpecSurf6", "SpecSurf7",
    "SpecSurf8", "SpecSurf9", "User0", "User1", "User2", "User3", "User4", "User5", "User6", "User7", "User8",
    "User9", "WaterTech1", "WaterTech2", "WaterTech3", "SkyBox", "Imposter0", "Imposter1", "Imposter2",
    "Imposter3", "Imposter4", "Imposter5", "Imposter6", "Imposter7", "Imposter8", "Imposter9",
};
