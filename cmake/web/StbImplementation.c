/* The browser build compiles stb's image reader and writer here; the desktop build links
   Debian's libstb, which holds the same code. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
