/* Links the shipped library and checks that it is the version its header says. */
#include <stdio.h>
#include <string.h>
#include <velvetcrest/version.h>

int main(void) {
    const char* loaded = velvetcrest_version();
    printf("velvetcrest %s (headers %s)\n", loaded, VELVETCREST_VERSION);
    return strcmp(loaded, VELVETCREST_VERSION) == 0 ? 0 : 1;
}
