/*
 * Registers the listener class, whose Describe lists its static volume.
 */
#include "platform/audio/audio_listener.h"

#include "platform/reflect/class_info.h"

REGISTER_CLASS(AudioListener);
