// The exporter plug-in library. Its entry points come with the exporter itself.
