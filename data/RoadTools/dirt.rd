// A country track: dirt in the middle, grass at the edges.
name, Dirt track
tool, road
texturing, repeat
part0 grass.tga, dirt.tga, dirt.tga, grass.tga;
part1 roadside.tga, dirt.tga, dirt.tga, roadside.tga;
