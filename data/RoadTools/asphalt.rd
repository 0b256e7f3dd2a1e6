// An asphalt road with sandy roadsides.
name, Asphalt road
tool, road
texturing, whole
part0 asphaltroad.tga;
part1 asphaltroad.tga;
