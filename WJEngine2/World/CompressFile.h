// The compressed-file container of the files streamed by block (object and
// block files, paint and shadow-map packs): a whole file packed into one zlib
// stream behind a 12-byte head.
//
//   offset 0  4 bytes  tag "wjz" and a zero byte
//   offset 4  uint32   raw size: length of the unpacked file
//   offset 8  uint32   packed size: length of the stream that follows
//   offset 12          the stream: zlib's compress() of the whole file
//
// Both functions work file to file, and the source and the target may be the
// same path: writers write the plain file and pack it in place, readers
// unpack in place, read the plain file and pack it again. A file that does
// not start with the tag is refused by UncompressFile and left as it is, so
// every reader accepts the plain form too.
//
// Neither function logs or shows anything; callers decide. The target is
// written under a temporary name and renamed over the old file only when
// every byte was written, so a failure never damages the file in place.
#pragma once

// 1 when the target now holds the container of the source's bytes, 0
// otherwise (missing or empty source, a file of 4 GiB or more, no memory, a
// zlib or write failure); the target is then as it was.
int CompressFile(const char* source, const char* target);

// 1 when the target now holds the unpacked bytes, 0 otherwise: not a
// container, a damaged head, a cut or corrupt stream, a stream that unpacks
// to more than 1.1 times its stored raw size, no memory, or a write failure;
// the target is then as it was.
int UncompressFile(const char* source, const char* target);
