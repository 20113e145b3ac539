#include "platform/render/particle_system.h"

REGISTER_CLASS(ParticleSystem);
