http://a/b<html>
