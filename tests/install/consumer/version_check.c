/* Links the shipped library and checks that it is the version its header
   says, and that its driver API (a C header) answers: no game runs yet. */
#include <stdio.h>
#include <string.h>
#include <velvetcrest/driver.h>
#include <velvetcrest/version.h>

int main(void) {
    const char* loaded = velvetcrest_version();
    printf("velvetcrest %s (headers %s)\n", loaded, VELVETCREST_VERSION);
    if (strcmp(loaded, VELVETCREST_VERSION) != 0) return 1;
    if (velvetcrest_step() != VELVETCREST_NOT_RUNNING || velvetcrest_frames() != 0) {
        printf("the driver API answers as if a game ran\n");
        return 1;
    }
    return 0;
}
