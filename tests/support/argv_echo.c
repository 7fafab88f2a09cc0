/* A stand-in program for process tests: prints its arguments, leaves a marker
   file when ECHO_MARKER names one, and exits with ECHO_CODE (default 0). */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  const char* marker = getenv("ECHO_MARKER");
  const char* code = getenv("ECHO_CODE");
  for (int i = 0; i < argc; ++i) printf("argv[%d]=%s\n", i, argv[i]);
  if (marker) {
    FILE* f = fopen(marker, "w");
    if (f) {
      fprintf(f, "%s\n", argv[0]);
      fclose(f);
    }
  }
  return code ? atoi(code) : 0;
}
