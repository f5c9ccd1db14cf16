(string) ({{VALUE}})
