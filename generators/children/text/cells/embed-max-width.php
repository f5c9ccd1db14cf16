max-width: {{WIDTH}}px; 
