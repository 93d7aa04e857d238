// The sound module's one entry: the program looks it up by name once it has
// loaded the module, and owns the output it returns.
#include <QtGlobal>
#include <type_traits>

#include "viewers/qt/qt_audio_output.hpp"
#include "viewers/qt/qt_audio_output_multimedia.hpp"

extern "C" Q_DECL_EXPORT quarnex::AudioOutput* quarnex_new_audio_output() { return new quarnex::qt::QtAudioOutput(); }

static_assert(std::is_same_v<decltype(&quarnex_new_audio_output), quarnex::qt::NewSoundModuleOutput>);
