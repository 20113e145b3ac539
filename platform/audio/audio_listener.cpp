#include "platform/audio/audio_listener.h"

REGISTER_CLASS(AudioListener);
