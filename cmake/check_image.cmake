# Fails the build when a multiboot image no longer fits the 256 KiB that the loader copies.
file(SIZE ${IMAGE} image_size)
if(image_size GREATER 262144)
  message(FATAL_ERROR "${IMAGE} is ${image_size} bytes: over the 256 KiB multiboot limit")
endif()
