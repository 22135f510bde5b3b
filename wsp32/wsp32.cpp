// placeholder: the frame library lands here
#include "wsp32.h"
bool AccessCOM(const char *) { return false; }
bool OpenCOM(const char *, int) { return false; }
bool CloseCOM(void) { return true; }
bool PurgeCOM(void) { return false; }
bool TxFrame(unsigned char, unsigned char, unsigned char, const unsigned char *) { return false; }
bool RxFrame(int, unsigned char *, unsigned char *, unsigned char *, unsigned char *) { return false; }
