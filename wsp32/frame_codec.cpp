// placeholder: the frame codec lands with the frame library
