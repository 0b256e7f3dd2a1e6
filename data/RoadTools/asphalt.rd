// An asphalt road with sandy roadsides.
name, Asphalt road
tool, road
texturing, whole
part0 asphalt.tga;
part1 asphalt.tga;
