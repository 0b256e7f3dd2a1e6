// A country track: dirt in the middle, grass at the edges.
name, Dirt track
tool, road
texturing, whole
part0 dirtroad.tga;
part1 dirtroad.tga;
