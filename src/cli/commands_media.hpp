#pragma once
// quarnex-cli voc2wav and bmpinfo: the file formats of the sound player and
// the bitmap viewer, run from the command line on host files.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "formats/voc_to_wav.hpp"
#include "platform/dos_machine.hpp"

namespace quarnex::cli {

// voc2wav VOCFILE WAVFILE. 0 on success; 1 with the player's ".VOC format"
// message on err for a VOC that cannot be read or converted, "Cannot write
// the WAV file." when the WAV cannot be written (no WAV left either way); 2
// with a usage line for bad arguments. outcome, when given, receives what the
// conversion came to, hostError the host's error number of a failed write.
inline constexpr std::string_view kCannotWriteWav = "Cannot write the WAV file.";
int RunVoc2Wav(const DosMachine& machine, const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               VocConversion* outcome = nullptr, int* hostError = nullptr);

// bmpinfo BMPFILE [--ppm OUT]. Prints "WIDTH HEIGHT BITS"; with --ppm also
// writes the picture as a binary PPM (P6, top row first). 1 with the viewer's
// message on err; 2 for bad arguments.
int RunBmpInfo(const DosMachine& machine, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarnex::cli
