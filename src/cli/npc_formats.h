#pragma once
// A batch of characters as text: blocks with the generator's MAIN page captions, a
// JSON array (docs/npc.schema.json) or CSV with one header row. All three are UTF-8.
#include "npc/character.h"

#include <QByteArray>
#include <vector>

QByteArray CharactersAsText(const std::vector<TNpcRecord>& characters);
QByteArray CharactersAsJson(const std::vector<TNpcRecord>& characters);
QByteArray CharactersAsCsv(const std::vector<TNpcRecord>& characters);
