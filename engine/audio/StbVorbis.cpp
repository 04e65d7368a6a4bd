// stb_vorbis's implementation, compiled once for the engine (OggVorbisFile uses its header).
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
