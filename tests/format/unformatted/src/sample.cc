// Returns the int argument multiplied by two, so 21 gives 42.
int   twice(int x){return x*2;}
