max-height: {{HEIGHT}}px; 
