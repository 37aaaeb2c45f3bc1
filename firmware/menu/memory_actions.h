// The two data-memory commands of the menu: Memory / Clear and
// Memory / EXPORT.
#pragma once

// Zeroes every slot the model uses and forgets the stored readings.
void clearMemory();
// Transmits every stored reading, oldest first, one line each, in the form
// the DATA soft key sends it.
void exportMemory();
