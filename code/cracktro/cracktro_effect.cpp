// cracktro_effect.cpp -- the effect base keeps its virtual table here
#include "cracktro/cracktro_effect.h"

CracktroEffect::~CracktroEffect() {}
