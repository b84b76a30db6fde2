/* The Ogg Vorbis decoder ships as a single-file library; its implementation
   is compiled here once, as C, and only its memory decoder is used. */
#define STB_VORBIS_NO_STDIO
#include <stb/stb_vorbis.h>
