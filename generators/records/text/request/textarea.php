<?php
br2nl({{READ}})
